object A: TA
  N = -11
  S = 'it''s '#26469#13#10 + 'more'
  I = clBtnFace
  E = []
  Set = [akTop, akRight]
  B = {00ff
 10}
  L = (
    'TButton'
    ' ')
  C = <
    item
      Name = 'x'
    end
    item
    end>
  object B: TB
    X = #$41
  end
end
