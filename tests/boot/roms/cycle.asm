; A new backdrop colour every frame: the screen never stands still.
	incsrc init.asm
	LDA #$0F
	STA $2100
	LDX #$00
Frame:
	LDA $4212
	BPL Frame
	INX
	STZ $2121
	STX $2122		; red and green change with the count
	STZ $2122
Blank:
	LDA $4212
	BMI Blank
	BRA Frame
