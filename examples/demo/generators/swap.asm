;; swap.asm: the replacement file of swap.cfg, which changes one of the
;; game's own sprites. Built into swap.bin with
;;
;;     trasm.exe swap.asm -o swap.bin
;;
;; Vesmark copies swap.bin unchanged into free space, except that it stores
;; the game sprite's number (swap.cfg's second number) at the offsets that
;; swap.cfg lists: 1 and E, the operands of the two compares below. Nothing
;; else is adjusted to where the bytes land, so the code uses no address of
;; its own: only branches, and long addresses of the game and of work RAM.
;;
;; In the demo's stand-in game (examples/game/) $01:C4CB is the INIT that
;; game sprites 21 and 35 share, entered with the number in A: CMP #$21 :
;; BNE (C9 21 D0 69) picks 21's way. $01:C6D6 is their MAIN: TAX : LDA
;; $C609,x (AA BD 09 C6) takes the walking speed by the number. The
;; configuration's two hooks jump from there to FirstEntry (offset 0) and
;; SecondEntry (offset C): the replaced sprite goes 21's way and creeps.
;;
;; Each entry counts its runs for the replaced sprite in the demo main
;; code's record in work RAM (examples/maincode/main.asm): FirstRuns and
;; SecondRuns, a 16-bit count per game sprite number.

FirstRuns	= $7FBC00
SecondRuns	= $7FBE00

FirstEntry:	CMP #$00		; offset 1: the sprite's number
		BEQ Same
		JML $01C538		; where the game's BNE leads
Same:		BRL CountFirst		; 4 bytes, so that SecondEntry stays at C
		NOP

SecondEntry:	TAX
		CPX #$00		; offset E: the sprite's number
		BEQ Ours
		LDA $C609,x		; the game's table, for every other sprite
		JML $01C6DA
Ours:		BRA CountSecond

CountFirst:	PHX
		REP #$30
		AND #$00FF		; the number, twice, indexes the counts
		ASL A
		TAX
		LDA FirstRuns,x
		INC A
		STA FirstRuns,x
		SEP #$30
		PLX
		JML $01C4CF		; the game's next instruction

CountSecond:	REP #$30
		TXA
		AND #$00FF
		ASL A
		TAX
		LDA SecondRuns,x
		INC A
		STA SecondRuns,x
		SEP #$30
		LDA #$01		; our own speed for the replaced sprite
		JML $01C6DA
