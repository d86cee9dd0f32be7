Main:	PHB : PHK : PLB
	LDA #$01 : STA $1528,x
PHB:PHK:PLB
-	LDA $00,x : DEX
	BPL -
	BEQ +
--	dcb "a:b",':' : NOP ; c : d
+	JMP (+,x) : BRA --
++	dw -,+,-- : LDA.W #-
+	incbin x.bin : RTS
SPEED = $20 : LDA #SPEED : BRA ++
