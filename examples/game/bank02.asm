; Bank 02: the level. Its sprite data is loaded as it comes into view (the
; level is one screen, so all of it on the first frame); the generator and
; the shooters run once a frame.

		org $028000
; Level sprite data: flags and row, column, number; $FF ends it. Flags:
; bits 0-3 the row (16 pixels each), bits 4-5 the variant, bit 7 a custom
; sprite of the main code's (the game itself never sets it).
LevelSprites:	dcb $8B,$03,$00		; custom sprite 00: the walker
		dcb $8B,$0C,$01		; custom sprite 01: the blue walker
		dcb $84,$08,$02		; custom sprite 02: a recoloured drop
		dcb $0B,$0A,$35		; the game's sprite 35
		dcb $89,$0E,$C0		; custom shooter C0: the cannon
		dcb $80,$00,$D0		; custom generator D0: drops
		dcb $FF

; Every entry not loaded yet gets a free slot and goes to LoadEntry. With
; no free slot left the rest waits for the next frame.
LoadLevelSprites:
		PHB
		PHK
		PLB
		LDY #$00
		STZ Scratch+3		; the entry's number
NextEntry:	LDA LevelSprites,y
		CMP #$FF
		BEQ EntriesDone
		LDX Scratch+3
		LDA EntryLoaded,x
		BNE +
		JSR FindFreeSlot
		BCS EntriesDone
		LDA LevelSprites,y
		STA EntryFlags
		LDA LevelSprites+1,y
		STA EntryColumn
		LDA LevelSprites+2,y
		STA EntryNumber
		PHY
		LDA Scratch+3
		PHA
		JSR LoadEntry
		PLX
		STX Scratch+3
		PLY
		LDA #$01
		STA EntryLoaded,x
+		INY
		INY
		INY
		INC Scratch+3
		BRA NextEntry
EntriesDone:	PLB
		RTL

; X = the highest free sprite slot, carry clear; carry set when none is.
FindFreeSlot:	LDX #LAST_SLOT
-		LDA SprStatus,x
		BEQ +
		DEX
		BPL -
		SEC
		RTS
+		CLC
		RTS

; Y = a free shooter slot, carry clear; carry set when none is.
FindShooterSlot:
		LDY #LAST_SHOOTER
-		LDA ShooterNumber,y
		BEQ +
		DEY
		BPL -
		SEC
		RTS
+		CLC
		RTS

; A new drop in a free slot at column 8, just above the screen.
SpawnDrop:	JSR FindFreeSlot
		BCS +
		LDA #DROP
		STA SprNumber,x
		JSL ResetTables
		LDA #$80
		STA SprXLo,x
		STZ SprXHi,x
		LDA #$F0
		STA SprYLo,x
		LDA #$FF
		STA SprYHi,x
		LDA #$01
		STA SprStatus,x
+		RTS

; Hook 7. LoadEntry: one entry of the level's sprite data, with X a free
; sprite slot: numbers below C9 are sprites, C9-CF shooters, D0 and up
; generators.
		org $02A866
LoadEntry:	LDA EntryNumber		; hook 7: the number, a sprite's?
		CMP #$C9
		BCS Special
		STA SprNumber,x
		JSL SpawnFromLevel
		RTS
Special:	CMP #$D0
		BCS +
		JSR FindShooterSlot
		BCS ++
		JMP LoadShooter
+		JMP LoadGenerator
++		RTS

; Hook 6. LoadShooter: a shooter entry into the free shooter slot Y.
		org $02A94B
LoadShooter:	LDA EntryNumber		; hook 6: the shooter's number
		STA ShooterNumber,y
		JMP PlaceShooter

; Hook 1. LoadGenerator: a generator entry; the level has one at a time.
		org $02A963
LoadGenerator:	LDA EntryNumber		; hook 1: the generator's number
		STA Generator
		RTS

PlaceShooter:	LDA EntryFlags
		AND #$0F
		ASL
		ASL
		ASL
		ASL
		STA ShooterYLo,y
		LDA #$00
		STA ShooterYHi,y
		STA ShooterTimer,y
		LDA EntryColumn
		ASL
		ASL
		ASL
		ASL
		STA ShooterXLo,y
		LDA EntryColumn
		LSR
		LSR
		LSR
		LSR
		STA ShooterXHi,y
		RTS

; LevelStart: a level begins: no sprites, shooters or loaded entries, the
; player at its start.
LevelStart:	PHB
		PHK
		PLB
		LDX #LAST_SLOT
-		STZ SprStatus,x
		DEX
		BPL -
		LDX #LAST_SHOOTER
-		STZ ShooterNumber,x
		DEX
		BPL -
		LDX #$3F
-		STZ EntryLoaded,x
		DEX
		BPL -
		JSR ClearLevelState
		LDA #$70
		STA PlayerXLo
		STZ PlayerXHi
		LDA #<FLOOR_Y
		STA PlayerYLo
		STZ PlayerYHi
		STZ PlayerDir
		STZ PlayerCooldown
		LDA #$30		; sprites above BG1
		STA Priority
		REP #$20
		STZ CameraX
		STZ CameraY
		SEP #$20
		PLB
		RTL

; Hook 8. ClearLevelState: part of LevelStart.
		org $02ABA0
ClearLevelState:
		STZ Generator		; hook 8: no generator,
		STZ Locked		; nothing stopped
		RTS

; Hook 10. RunGenerators: once a frame. The game has one generator of its
; own, D0: a drop every 128 frames.
		org $02AFFE
RunGenerators:	LDA Generator		; hook 10: one of the game's?
		CMP #$D0
		BCC NoGenerator
		LDA FrameCounter
		AND #$7F
		BNE NoGenerator
		PHB
		PHK
		PLB
		JSR SpawnDrop
		PLB
NoGenerator:	RTL

; RunShooters: once a frame: every shooter's timer counts down, then the
; shooter runs.
RunShooters:	PHB
		PHK
		PLB
		LDX #LAST_SHOOTER
-		LDA ShooterTimer,x
		BEQ +
		DEC ShooterTimer,x
+		JSR RunShooter
		DEX
		BPL -
		PLB
		RTL

; Hook 9. RunShooter: shooter slot X. The game has one shooter of its own,
; C9: a cannon ball to the left every 128 frames.
		org $02B394
ShooterDone:	RTS
RunShooter:	LDA ShooterNumber,x	; hook 9: an empty slot?
		BEQ ShooterDone
		CMP #$C9
		BNE ShooterDone
		LDA ShooterTimer,x
		BNE ShooterDone
		LDA #$80
		STA ShooterTimer,x
		STX Scratch
		JSR FindFreeSlot
		BCS +
		LDA #BULLET
		STA SprNumber,x
		JSL ResetTables
		LDY Scratch
		LDA ShooterXLo,y
		STA SprXLo,x
		LDA ShooterXHi,y
		STA SprXHi,x
		LDA ShooterYLo,y
		STA SprYLo,x
		LDA ShooterYHi,y
		STA SprYHi,x
		LDA #$01
		STA SprStatus,x
+		LDX Scratch
		RTS
