E = $7FAB10
L: LDA E,x
  JSL L
  JMP (T,x)
T: dw L,L+2
  dl L
  LDA.W #L
  PER L
  MVN $7E,$7F
