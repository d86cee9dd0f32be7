	incsrc other.asm
	incbin data.bin
A = B
B = A
	LDA.B #$1234
	BRA *+300
	LDQ
