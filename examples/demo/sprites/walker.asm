;; walker.asm: an enemy that walks along the ground, turns round at walls
;; and faces the player when it appears. Two frames of two 16x16 tiles.
;;
;; Vesmark assembles this behind an org line of its own, at the place it
;; found for it, and enters the addresses behind "INIT" and "MAIN" in the
;; sprite table. X holds the sprite's slot in both routines.

; The game's tables, one byte per sprite slot
SprStatus	= $14C8		; 08: alive and moving
SprXLo		= $E4
SprXHi		= $14E0
SprYLo		= $D8
SprYHi		= $14D4
SprXSpeed	= $B6
SprDir		= $157C		; 0 right, 1 left
SprBlocked	= $1588		; bit 0 wall on the right, bit 1 on the left
SprOamIndex	= $15EA
SprPalette	= $15F6
SprAnim		= $1570

PlayerXLo	= $94
PlayerXHi	= $95
Locked		= $9D		; the game has stopped every sprite
CameraX		= $1A
CameraY		= $1C
Priority	= $64

OamX		= $0300
OamY		= $0301
OamTile		= $0302
OamProps	= $0303
OamSize		= $0460

; The game's routines
UpdatePosition	= $01802A	; moves by the speeds, falls, meets the ground
TouchPlayer	= $01A7DC	; contact with the player

WALK_SPEED	= $08

		dcb "INIT"
		JSR FacePlayer
		RTL

		dcb "MAIN"
		PHB
		PHK
		PLB			; tables below are read with our own bank
		JSR Walker
		PLB
		RTL

Walker:		JSR Graphics
		LDA SprStatus,x
		CMP #$08
		BNE Return
		LDA Locked
		BNE Return
		JSR OffScreen
		LDY SprDir,x
		LDA Speeds,y
		STA SprXSpeed,x
		JSL UpdatePosition
		JSL TouchPlayer
		LDA SprBlocked,x
		AND #$03		; a wall on either side
		BEQ NoWall
		LDA SprDir,x
		EOR #$01
		STA SprDir,x
NoWall		INC SprAnim,x
Return		RTS

Speeds:		dcb WALK_SPEED,-WALK_SPEED

; Turns towards the player.
FacePlayer
LDY #$00
		LDA PlayerXLo
		SEC
		SBC SprXLo,x
		LDA PlayerXHi
		SBC SprXHi,x
		BPL Facing
		INY
Facing		TYA
		STA SprDir,x
		RTS

; Erases the sprite once it is more than $40 pixels left or right of the
; screen.
OffScreen:	LDA SprXHi,x
		XBA
		LDA SprXLo,x
		REP #$20
		SEC
		SBC CameraX
		CLC
		ADC #$0040
		CMP #$0180		; the screen's 256 pixels and $40 on each side
		SEP #$20
		BCC OnScreen
		STZ SprStatus,x
OnScreen:	RTS

; Writes the two tiles of the current frame to OAM, the upper one first.
Graphics:	LDA SprXHi,x
		XBA
		LDA SprXLo,x
		REP #$20
		SEC
		SBC CameraX
		SEP #$20
		XBA
		BNE NoDraw		; left or right of the screen
		XBA
		STA $00			; X on the screen
		LDA SprYHi,x
		XBA
		LDA SprYLo,x
		REP #$20
		SEC
		SBC CameraY
		SEP #$20
		XBA
		BNE NoDraw		; above or below the screen
		XBA
		STA $01			; Y on the screen
		LDA SprAnim,x
		LSR
		LSR
		LSR
		AND #$01
		ASL
		STA $02			; the frame's first tile in Tiles
		LDA SprPalette,x
		ORA Priority
		LDY SprDir,x
		ORA FlipX,y
		STA $03			; properties of both tiles
		LDY SprOamIndex,x
		PHX
		LDX #$01
TileLoop:	LDA $00
		STA OamX,y
		LDA $01
		CLC
		ADC YOffsets,x
		STA OamY,y
		TXA
		CLC
		ADC $02
		PHX
		TAX
		LDA Tiles,x
		PLX
		STA OamTile,y
		LDA $03
		STA OamProps,y
		PHY
		TYA
		LSR
		LSR
		TAY
		LDA #$02		; 16x16
		STA OamSize,y
		PLY
		INY
		INY
		INY
		INY
		DEX
		BPL TileLoop
		PLX
NoDraw:		RTS

YOffsets:	dcb $F0,$00		; upper tile, lower tile
Tiles:		dcb $A0,$C0		; frame 0
		dcb $A2,$C2		; frame 1
FlipX:		dcb $40,$00		; the tiles face left: flip them to walk right
