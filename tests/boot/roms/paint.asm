; Writes known bytes to both banks of work RAM, paints the whole screen
; green (the backdrop: colour 0 with no layer on) and counts the frames it
; sees at $7E:0110, forever.
	incsrc init.asm
	LDA #$56		; "VES" at $7E:0100
	STA $0100
	LDA #$45
	STA $0101
	LDA #$53
	STA $0102
	LDA #$4D		; "MK" at $7F:0000
	STA.L $7F0000
	LDA #$4B
	STA.L $7F0001
	STZ $2121
	LDA #$E0		; green: %0 00000 11111 00000, low byte first
	STA $2122
	LDA #$03
	STA $2122
	LDA #$0F
	STA $2100		; picture on, full brightness
	STZ $0110
Frame:
	LDA $4212
	BPL Frame		; wait for the vertical blank
	INC $0110
Blank:
	LDA $4212
	BMI Blank		; and for its end
	BRA Frame
