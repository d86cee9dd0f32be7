; Start-up shared by the test cartridges: native mode, 8-bit registers, the
; picture blanked and every PPU register cleared (a console powers up with
; some of them random, and a stray window setting would blacken parts of
; the screen).
	SEI
	CLC
	XCE
	SEP #$30
	LDA #$80
	STA $2100		; forced blank while the picture is set up
	LDX #$33
ClearPpu:
	STZ $2100,x
	DEX
	BNE ClearPpu
	LDA #$80
	STA $2100
