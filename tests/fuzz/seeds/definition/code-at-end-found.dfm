object A: TA
  N = -11
 S = 'iit''s '#2
 S = 'it''sit '#26469#