;; A bouncing enemy that follows the player: a typical hand-written source
;; with equates, forward references, anonymous labels, several statements
;; on a line, tables and both entry markers.

SPRITE_Y_SPEED	= $AA
SPRITE_X_SPEED	= $B6
SPRITE_STATE	= $C2
SPRITE_STATUS	= $14C8
SPRITE_FLIP	= $157C
SPRITE_TIMER	= $1540
SPRITE_BLOCKED	= $1588
SPRITE_OFFSCREEN = $15A0
FRAME_COUNTER	= $14
SPRITES_LOCKED	= $9D
OAM_X		= $0300
OAM_Y		= $0301
OAM_TILE	= $0302
OAM_PROP	= $0303
OAM_SIZE	= $0460
SPRITE_OAM_INDEX = $15EA
RAM_TABLE	= $7FAB10
GET_DRAW_INFO	= $01A365
UPDATE_POSITION	= $01802A
FINISH_OAM	= $01B7B3
PLAYER_CONTACT	= $01A7DC
SUB_HORZ_POS	= $01AD30

		dcb "INIT"
		JSR SubHorzPos
		TYA
		STA SPRITE_FLIP,x
		LDA #$20
		STA SPRITE_TIMER,x
		STZ SPRITE_STATE
		RTL

		dcb "MAIN"
		PHB : PHK : PLB
		JSR SpriteCode
		PLB
		RTL

SpriteCode:	JSR SubGfx
		LDA SPRITE_STATUS,x
		CMP #$08
		BNE Return
		LDA SPRITES_LOCKED
		BNE Return
		JSR SubOffScreen
		JSL UPDATE_POSITION
		JSL PLAYER_CONTACT
		LDA SPRITE_BLOCKED,x
		AND #$04
		BEQ InAir
		LDA #$C0
		STA SPRITE_Y_SPEED,x
InAir:		LDY SPRITE_FLIP,x
		LDA XSpeeds,y
		STA SPRITE_X_SPEED,x
		LDA SPRITE_TIMER,x
		BNE Return
		JSR SubHorzPos
		TYA
		STA SPRITE_FLIP,x
		LDA #$20
		STA SPRITE_TIMER,x
		LDA.W RAM_TABLE,x
		INC A
		STA.L RAM_TABLE,x
Return:		RTS

XSpeeds:	dcb $10,$F0

SubHorzPos:	LDY #$00
		LDA $94
		SEC
		SBC $E4,x
		STA $0F
		LDA $95
		SBC $14E0,x
		BPL +
		INY
+		RTS

SubOffscreen:	LDA SPRITE_OFFSCREEN,x
		BEQ +
		STZ SPRITE_STATUS,x
+		RTS

Tiles:		dcb $80,$82,$A0,$A2
Props:		dcb $40,$00
Frames:		dw Frame0,Frame1

SubGfx:		JSL GET_DRAW_INFO
		LDA FRAME_COUNTER
		LSR
		LSR
		LSR
		AND #$01
		ASL
		TAX
		JMP (Frames,x)

Frame0:		LDA $00
		STA OAM_X,y
		LDA $01
		STA OAM_Y,y
		LDA Tiles
		STA OAM_TILE,y
		LDX SPRITE_OAM_INDEX
		LDA Props
		ORA #$31
		STA OAM_PROP,y
		BRA Finish
Frame1:		LDA $00
		STA OAM_X,y
		LDA $01
		STA OAM_Y,y
		LDA Tiles+1
		STA OAM_TILE,y
		LDA Props+1
		ORA #$31
		STA OAM_PROP,y
Finish:		LDX $15E9
		LDY #$02
		LDA #$00
		JSL FINISH_OAM
		RTS
