; Sample main code: a template for whoever maintains the main code.
;
; Vesmark writes these bytes (main.bin) as the start of one block in free
; space, puts the 256-entry sprite table right behind the last byte, and
; writes a long jump at eleven sites of the game's code, each to one of the
; entry points Hook1 to Hook11 below. mainlink makes main.bin and main.off
; from this file:
;
;     mainlink main.asm main.bin main.off
;
; main.off lists the offsets of Hook1 to Hook11, then every 16-bit word of
; this code that holds one of its own addresses; Vesmark moves those words
; to where the code really lands.
;
; What each entry point must do is the game's business, not Vesmark's: the
; bodies below only return to the game. The game's instructions that a hook
; overwrote are gone; an entry must redo whatever of them the game needs.
;
; Rules for code that works wherever it lands (mainlink checks them and
; stops when one is broken):
; - Only 16-bit addresses move. Never use a long address of this code: no
;   JSL, JML or .L operand naming a label here, no dl of a label, no ^label.
; - Reach code with JSR, JMP and branches (the program bank is this code's
;   bank); reach data with absolute addressing after PHK : PLB.
; - The table starts at SpriteTable, the last label of this file: put
;   nothing behind it.
;
; Hook  site       jump  bytes   returns with
; 1     $02:A963   JSL   5       RTL
; 2     $01:8172   JSL   5       RTL
; 3     $01:85C3   JSL   5       RTL
; 4     $07:F785   JSL   5       RTL
; 5     $01:8151   JSL   5       RTL
; 6     $02:A94B   JSL   5       RTL
; 7     $02:A866   JML   4       JML back into the game
; 8     $02:ABA0   JSL   5       RTL
; 9     $02:B395   JML   5       JML back into the game
; 10    $02:AFFE   JSL   5       RTL
; 11    $01:87A7   JML   4       JML back into the game

; Fields of a sprite table entry, 16 bytes per custom sprite number.
ENTRY_TYPE	= $00		; type number of its configuration file
ENTRY_BEHAVIOUR	= $01		; second number of its configuration file
ENTRY_PROPS	= $02		; six property bytes
ENTRY_INIT	= $08		; INIT routine: low, high, bank
ENTRY_MAIN	= $0B		; MAIN routine: low, high, bank
ENTRY_EXTRA	= $0E		; two extra bytes

; Scratch for the long jump: three bytes of direct page, which the game
; keeps at $0000 (JML [POINTER] reads them from bank 0).
POINTER		= $00

; ---------------------------------------------------------------------
; Entry points, in the order of main.off.

Hook1:	RTL
Hook2:	RTL
Hook3:	RTL
Hook4:	RTL
Hook5:	RTL
Hook6:	RTL
Hook7:	JML $02A86A		; the instruction after the site
Hook8:	RTL
Hook9:	JML $02B39A
Hook10:	RTL
Hook11:	JML $0187AB

; ---------------------------------------------------------------------
; CallInit, CallMain: run the INIT or MAIN routine of a custom sprite.
; JSR here with the custom sprite number in A and the sprite's slot in X,
; A, X and Y 8-bit. The routine gets X unchanged and the caller's data bank,
; and returns with RTL; these return with RTS. Uses POINTER.

CallInit
	LDY #ENTRY_INIT
	BRA CallRoutine
CallMain
	LDY #ENTRY_MAIN
CallRoutine
	PHB
	PHK
	PLB			; the table is in this code's bank
	PHX
	JSR EntryIndex
	STA POINTER
	TYA
	CLC
	ADC POINTER
	TAY			; the field's offset in the table
	LDA SpriteTable,y	; low and high byte
	STA POINTER
	LDA SpriteTable+1,y	; high byte and bank
	STA POINTER+1
	SEP #$30
	PLX
	PLB
	PHK			; RTL comes back to Returned in this bank,
	PER Returned-1		; wherever the bank is
	JML [POINTER]
Returned:
	RTS

; TypeOf: the type number of custom sprite A, in A. JSR here with A, X and
; Y 8-bit.
TypeOf:
	PHB
	PHK
	PLB
	PHX
	JSR EntryIndex
	TAX
	SEP #$20
	LDA SpriteTable+ENTRY_TYPE,x
	SEP #$10
	PLX
	PLB
	RTS

; EntryIndex: from custom sprite number A (A, X and Y 8-bit) to the offset
; of its entry in the table, in A; leaves A, X and Y 16-bit.
EntryIndex:
	REP #$30
	AND #$00FF
	ASL A
	ASL A
	ASL A
	ASL A
	RTS

SpriteTable:			; the table follows; nothing after this label
