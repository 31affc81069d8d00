object A: TA
  X = #