; Leaves the picture blanked, marks $7E:0100 and stops the CPU for good.
	incsrc init.asm
	LDA #$99
	STA $0100
	STP
