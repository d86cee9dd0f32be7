;; swap.asm: the replacement file of swap.cfg, which changes one of the
;; game's own sprites. Built into swap.bin with
;;
;;     trasm.exe swap.asm -o swap.bin
;;
;; Vesmark copies swap.bin unchanged into free space, except that it stores
;; the game sprite's number (swap.cfg's second number) at the offsets that
;; swap.cfg lists: 1 and E, the operands of the two compares below. Nothing
;; else is adjusted to where the bytes land, so the code uses no address of
;; its own: only branches, and long jumps back into the game.
;;
;; The game's code at $01:C4CB is CMP #$21 : BNE (C9 21 D0 69), at $01:C6D6
;; TAX : LDA $C609,x (AA BD 09 C6); the configuration's two hooks jump from
;; there to FirstEntry (offset 0) and SecondEntry (offset C).

FirstEntry:	CMP #$00		; offset 1: the sprite's number
		BEQ Same
		JML $01C538		; where the game's BNE leads
Same:		JML $01C4CF		; the game's next instruction

SecondEntry:	TAX
		CPX #$00		; offset E: the sprite's number
		BEQ Ours
		LDA $C609,x		; the game's table, for every other sprite
		JML $01C6DA
Ours:		LDA #$01		; our own value for the replaced sprite
		JML $01C6DA
