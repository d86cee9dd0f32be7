;; drops.asm: a generator that drops a sprite from a random place above the
;; screen every 64 frames.

SprNumber	= $9E
SprStatus	= $14C8
SprXLo		= $E4
SprXHi		= $14E0
SprYLo		= $D8
SprYHi		= $14D4

FrameCounter	= $14
Locked		= $9D
CameraX		= $1A
CameraY		= $1C
Seed		= $7F9C00	; a free RAM byte: pick one your hack leaves alone

ResetTables	= $07F7D2

DROPPED		= $0F		; the game sprite that falls
LAST_SLOT	= $0B

		dcb "INIT"
		RTL
		dcb "MAIN"
		PHB
		PHK
		PLB
		PHX
		JSR Generator
		PLX
		PLB
		RTL

Generator	LDA Locked
		BNE Return
		LDA FrameCounter
		AND #$3F
		BNE Return
		JSR FindSlot
		BCS Return
		TYX
		LDA #DROPPED
		STA SprNumber,x
		JSL ResetTables
		LDA #$01
		STA SprStatus,x
		JSR Random
		AND #$0F
		TAY
		LDA Columns,y
		CLC
		ADC CameraX
		STA SprXLo,x
		LDA CameraX+1
		ADC #$00
		STA SprXHi,x
		LDA CameraY
		SEC
		SBC #$10		; just above the top
		STA SprYLo,x
		LDA CameraY+1
		SBC #$00
		STA SprYHi,x
Return		RTS

; Where a drop starts: 16 columns across the screen.
Columns		dcb $08,$18,$28,$38,$48,$58,$68,$78
		dcb $88,$98,$A8,$B8,$C8,$D8,$E8,$F8

; A pseudo-random byte in A: one step of an 8-bit Galois LFSR.
Random:		LDA.L Seed
		BNE Shift
		LDA #$5A		; a zero seed would stay zero
Shift:		ASL
		BCC NoTap
		EOR #$1D
NoTap:		STA.L Seed
		RTS

FindSlot:	LDY #LAST_SLOT
NextSlot:	LDA SprStatus,y
		BEQ Found
		DEY
		BPL NextSlot
		SEC
		RTS
Found:		CLC
		RTS
