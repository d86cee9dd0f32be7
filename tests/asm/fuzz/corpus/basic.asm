Start:	LDA #$08
	STA $14C8,x
	BNE Start
	dcb "INIT"
	RTL
