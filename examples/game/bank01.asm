; Bank 01: the sprites. RunSprites runs the twelve slots once a frame; a
; slot's status decides what runs (RunSlot): 01 sets a new sprite up with
; its INIT routine, then it runs as 08 with its MAIN routine, the same
; frame and every frame after. Both routines come from tables by the
; sprite number, and both are entered with the number in A and the slot in
; X, 8-bit registers, this bank as the data bank.

		org $018000
RunSprites:	PHB
		PHK
		PLB
		LDX #LAST_SLOT
-		STX CurrentSlot
		JSR RunSlot
		LDX CurrentSlot
		DEX
		BPL -
		PLB
		RTL

; Returns at once: where the sprite table's default entries lead, and the
; way back from a routine of this bank called from another bank (push
; $8020, and the routine's RTS comes here).
		org $018021
NoRoutine:	RTL

; UpdatePosition: moves slot X by its speeds, lets it fall, and stops it
; at the floor and the walls, which it notes in SprBlocked. Any data bank
; that shows work RAM at $0000-$1FFF; keeps X.
		org $01802A
UpdatePosition:	STZ SprBlocked,x
		JSR MoveX
		LDA SprVariant,x
		LSR
		BCC +
		JSR MoveX		; variant 1 goes twice as fast
+		LDA SprProperty2,x
		BMI +			; no gravity
		LDA SprYSpeed,x
		CLC
		ADC #$03
		BMI ++			; still rising
		CMP #$40
		BCC ++
		LDA #$40
++		STA SprYSpeed,x
+		JSR MoveY
		; the floor
		LDA SprYHi,x
		XBA
		LDA SprYLo,x
		REP #$20
		ORA #$0000
		BMI +			; above the screen
		CMP #FLOOR_Y
		BCC +
		SEP #$20
		LDA #<FLOOR_Y
		STA SprYLo,x
		STZ SprYHi,x
		STZ SprYSpeed,x
		LDA #$04
		ORA SprBlocked,x
		STA SprBlocked,x
+		SEP #$20
		; the walls
		LDA SprXHi,x
		XBA
		LDA SprXLo,x
		REP #$20
		ORA #$0000
		BMI LeftWall
		CMP #LEFT_WALL
		BCC LeftWall
		CMP #RIGHT_WALL+1
		BCC Walls
		SEP #$20
		LDA #<RIGHT_WALL
		LDY #$01		; a wall on the right
		BRA Wall
LeftWall:	SEP #$20
		LDA #<LEFT_WALL
		LDY #$02		; a wall on the left
Wall:		STA SprXLo,x
		STZ SprXHi,x
		TYA
		ORA SprBlocked,x
		STA SprBlocked,x
Walls:		SEP #$20
		RTL

; Position += speed: 16ths of a pixel, with the fraction kept.
MoveX:		LDA SprXSpeed,x
		JSR SpeedToDelta
		LDA SprXLo,x
		XBA
		LDA SprXFraction,x
		REP #$20
		CLC
		ADC Delta
		SEP #$20
		STA SprXFraction,x
		XBA
		STA SprXLo,x
		LDA #$00
		BIT Delta+1
		BPL +
		LDA #$FF
+		ADC SprXHi,x
		STA SprXHi,x
		RTS

MoveY:		LDA SprYSpeed,x
		JSR SpeedToDelta
		LDA SprYLo,x
		XBA
		LDA SprYFraction,x
		REP #$20
		CLC
		ADC Delta
		SEP #$20
		STA SprYFraction,x
		XBA
		STA SprYLo,x
		LDA #$00
		BIT Delta+1
		BPL +
		LDA #$FF
+		ADC SprYHi,x
		STA SprYHi,x
		RTS

; Delta = the signed speed in A times 16 (256ths of a pixel).
SpeedToDelta:	REP #$20
		AND #$00FF
		CMP #$0080
		BCC +
		ORA #$FF00
+		ASL
		ASL
		ASL
		ASL
		STA Delta
		SEP #$20
		RTS

; Hook 5. RunSlot: slot X runs by its status.
		org $018151
RunSlot:	LDA SprStatus,x		; hook 5: the status, 01 first
		CMP #$01
		BNE +
		JMP InitState
+		CMP #$08
		BNE +
		JMP MainState
+		RTS

; Hook 2. MainDispatch: MAIN by the sprite's number, from MainTable.
		org $018172
MainDispatch:	LDA SprNumber,x		; hook 2: the number for the routine,
		STA SlotNumber
		TXY			; and the slot
		JMP MainDispatch2

		org $01817D
; MAIN routines by sprite number: 201 16-bit addresses in this bank (a
; replaced game sprite's second value). 9B is unused: the main code's fixed
; patch points it at RunRoutine.
MainTable		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 00
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,DropMain	; 08
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 10
		dcw Unused,Unused,Unused,Unused,BulletMain,Unused,Unused,Unused	; 18
		dcw Unused,$C6D6,Unused,Unused,Unused,Unused,Unused,Unused	; 20
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 28
		dcw Unused,Unused,Unused,Unused,Unused,$C6D6,Unused,Unused	; 30
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 38
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 40
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 48
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 50
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 58
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 60
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 68
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 70
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 78
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 80
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 88
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 90
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 98
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; A0
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; A8
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; B0
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; B8
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; C0
		dcw Unused	; C8


MainDispatch2:	REP #$30
		LDA SlotNumber
		AND #$00FF
		ASL
		TAX
		LDA MainTable,x
		STA Pointer
		SEP #$30
		TYX
		LDA SlotNumber
		JMP (Pointer)

; An INIT of the game's, then MAIN in the same frame.
InitState:	LDA SprNumber,x
		STA SlotNumber
		REP #$30
		AND #$00FF
		ASL
		TAY
		LDA InitTable,y
		STA Pointer
		SEP #$30
		JSR RunRoutine
		LDX CurrentSlot
		LDA SprStatus,x
		CMP #$01
		BNE +			; an INIT may set a status of its own
		LDA #$08
		STA SprStatus,x
+		CMP #$08
		BNE +
		JMP MainState
+		RTS

; A number the game does not know erases itself.
Unused:		STZ SprStatus,x
		RTS

; Hook 3. RunRoutine: calls the routine at Pointer in this bank, with the
; sprite's number in A and the game's data bank.
		org $0185C2
RunRoutine:	PHB
		PHK			; hook 3: this bank as the data bank,
		PLB
		JSR CallPointer		; and the call
		PLB
		RTS

		org $0185CC
; INIT routines by sprite number (a replaced game sprite's first value).
InitTable		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 00
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,DropInit	; 08
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 10
		dcw Unused,Unused,Unused,Unused,BulletInit,Unused,Unused,Unused	; 18
		dcw Unused,$C4CB,Unused,Unused,Unused,Unused,Unused,Unused	; 20
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 28
		dcw Unused,Unused,Unused,Unused,Unused,$C4CB,Unused,Unused	; 30
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 38
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 40
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 48
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 50
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 58
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 60
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 68
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 70
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 78
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 80
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 88
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 90
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; 98
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; A0
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; A8
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; B0
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; B8
		dcw Unused,Unused,Unused,Unused,Unused,Unused,Unused,Unused	; C0
		dcw Unused	; C8


CallPointer:	LDA SlotNumber
		JMP (Pointer)

; Hook 11. MainState: every sprite of the game moves before its MAIN runs.
		org $0187A7
MainState:	JSL UpdatePosition	; hook 11
		JMP MainDispatch

; The game's own sprites.
		org $019000
; 0F: a drop that falls and, unless its property 1 has bit 6, vanishes a
; while after it lands.
DropInit:	RTS

DropMain:	STZ Scratch+2
		LDA #$80
		JSR DrawOne
		LDA SprBlocked,x
		AND #$04
		BEQ +
		LDA SprProperty1,x
		AND #$40
		BNE +
		INC SprTimer,x
		LDA SprTimer,x
		CMP #$40
		BCC +
		STZ SprStatus,x
+		RTS

; 1C: a cannon ball that flies left until it meets a wall.
BulletInit:	LDA #$E0
		STA SprXSpeed,x
		RTS

BulletMain:	STZ Scratch+2
		LDA #$82
		JSR DrawOne
		LDA SprBlocked,x
		AND #$03
		BEQ +
		STZ SprStatus,x
+		RTS

; Turns slot X towards the player.
FaceThePlayer:	LDY #$00
		LDA PlayerXLo
		SEC
		SBC SprXLo,x
		LDA PlayerXHi
		SBC SprXHi,x
		BPL +
		INY
+		TYA
		STA SprDir,x
		RTS

; One 16x16 tile A for slot X, with its palette and the flip in Scratch+2.
DrawOne:	LDY SprOamIndex,x
		STA SpriteOam+2,y
		LDA SprXLo,x
		SEC
		SBC CameraX
		STA SpriteOam,y
		LDA SprYHi,x
		BNE +			; above the screen
		LDA SprYLo,x
		SEC
		SBC CameraY
		STA SpriteOam+1,y
+		LDA SprPalette,x
		ORA Priority
		ORA Scratch+2
		STA SpriteOam+3,y
		TYA
		LSR
		LSR
		TAY
		LDA #$02
		STA SpriteOamSize,y
		RTS

; The level's spawn: slot X gets the entry's place, fresh tables and its
; variant, and is to be set up.
SpawnFromLevel:	PHB
		PHK
		PLB
		LDA EntryColumn
		ASL
		ASL
		ASL
		ASL
		STA SprXLo,x
		LDA EntryColumn
		LSR
		LSR
		LSR
		LSR
		STA SprXHi,x
		LDA EntryFlags
		AND #$0F
		ASL
		ASL
		ASL
		ASL
		STA SprYLo,x
		STZ SprYHi,x
		JSL ResetTables
		JSR SetVariant
		LDA #$01
		STA SprStatus,x
		PLB
		RTL

; Patch 2. SetVariant: the variant of a sprite from the level, bits 4-5 of
; its entry's flags. The main code's patch takes it from the main code's
; table instead.
		org $01C089
SetVariant:	LDA EntryFlags		; patch 2: these 11 bytes
		AND #$30
		LSR
		LSR
		LSR
		LSR
		STA SprVariant,x
		RTS

; TouchPlayer: carry set when slot X touches the player, who then turns
; round. Any data bank that shows work RAM; keeps X.
		org $01A7DC
TouchPlayer:	LDA PlayerCooldown
		BNE NoTouch
		LDA SprXHi,x
		XBA
		LDA SprXLo,x
		REP #$20
		SEC
		SBC PlayerXLo
		BPL +
		EOR #$FFFF
		INC A
+		CMP #$000E
		BCS NoTouch16
		SEP #$20
		LDA SprYHi,x
		XBA
		LDA SprYLo,x
		REP #$20
		SEC
		SBC PlayerYLo
		BPL +
		EOR #$FFFF
		INC A
+		CMP #$0010
		BCS NoTouch16
		SEP #$20
		LDA PlayerDir
		EOR #$01
		STA PlayerDir
		LDA #$20
		STA PlayerCooldown
		LDA #$01
		STA SoundPort
		SEC
		RTL
NoTouch16:	SEP #$20
NoTouch:	CLC
		RTL

; Game-sprite hook 1. BlobInit, the INIT of 21 and 35: 21 turns to the
; player, the others look left.
		org $01C4CB
BlobInit:	CMP #BLOB		; C9 21 D0 69
		BNE BlobLooksLeft
		JSR FaceThePlayer
		RTS

		org $01C538
BlobLooksLeft:	LDA #$01
		STA SprDir,x
		RTS

		org $01C609
; How fast each sprite that shares BlobMain walks: 201 bytes.
BlobSpeeds		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 00
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 10
		dcb $00,$0C,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 20
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 30
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 40
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 50
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 60
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 70
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 80
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; 90
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; A0
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00,$00	; B0
		dcb $00,$00,$00,$00,$00,$00,$00,$00,$00	; C0

; Game-sprite hook 2. BlobMain, the MAIN of 21 and 35: walks at its speed
; from BlobSpeeds, turns at walls, pushes the player.
		org $01C6D6
BlobMain:	TAX			; AA BD 09 C6
		LDA BlobSpeeds,x
		LDX CurrentSlot
		LDY SprDir,x
		BEQ +
		EOR #$FF
		INC A
+		STA SprXSpeed,x
		LDA SprBlocked,x
		AND #$03
		BEQ +
		LDA SprDir,x
		EOR #$01
		STA SprDir,x
+		JSL TouchPlayer
		LDA SprDir,x		; the picture faces right
		BEQ +
		LDA #$40
+		STA Scratch+2
		LDA #$84
		JSR DrawOne
		RTS
