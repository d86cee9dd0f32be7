org $00FFFE
  NOP
  NOP
  NOP
  BRA *
  dd $12345678
  dw "AB"
