;; cannon.asm: a shooter that fires a sprite every $60 frames while it is
;; on the screen. X holds the shooter's slot.

ShooterTimer	= $17AB		; counts down by itself once a frame
ShooterXLo	= $179B
ShooterXHi	= $17A3
ShooterYLo	= $178B
ShooterYHi	= $1793

SprNumber	= $9E
SprStatus	= $14C8		; 00: free slot, 01: to be set up
SprXLo		= $E4
SprXHi		= $14E0
SprYLo		= $D8
SprYHi		= $14D4

Locked		= $9D
CameraX		= $1A
SoundPort	= $1DFC

ResetTables	= $07F7D2	; the game's: fresh tables for slot X's sprite number

PROJECTILE	= $1C		; the game sprite that is fired
INTERVAL	= $60
SOUND_SHOT	= $09
LAST_SLOT	= $0B

	dcb "INIT"
	RTL			; a shooter needs no set-up

	dcb "MAIN"
	PHB
	PHK
	PLB
	JSR Cannon
	PLB
	RTL

Cannon	LDA Locked
	BNE Done
	LDA ShooterTimer,x
	BNE Done
	LDA #INTERVAL
	STA ShooterTimer,x
	JSR OnScreen
	BCS Done
	JSR FindSlot
	BCS Done
	STX $02			; the shooter's slot
	TYX
	LDA #PROJECTILE
	STA SprNumber,x
	JSL ResetTables
	LDA #$01
	STA SprStatus,x
	LDY $02
	LDA ShooterXLo,y
	STA SprXLo,x
	LDA ShooterXHi,y
	STA SprXHi,x
	LDA ShooterYLo,y	; one pixel above the cannon
	SEC
	SBC #$01
	STA SprYLo,x
	LDA ShooterYHi,y
	SBC #$00
	STA SprYHi,x
	LDA #SOUND_SHOT
	STA SoundPort
	LDX $02
Done	RTS

; Carry clear when the shooter is within the screen's width.
OnScreen:
	LDA ShooterXHi,x
	XBA
	LDA ShooterXLo,x
	REP #$20
	SEC
	SBC CameraX
	CMP #$0100
	SEP #$20
	RTS

; Y = the highest free sprite slot with carry clear; carry set when every
; slot is taken.
FindSlot:
	LDY #LAST_SLOT
NextSlot:
	LDA SprStatus,y
	BEQ Found
	DEY
	BPL NextSlot
	SEC
	RTS
Found:	CLC
	RTS
