; Addresses have 24 bits.
	org $1000000		;! error: org address $1000000 is outside $000000..$FFFFFF
	org -1			;! error: org address -1 is outside $000000..$FFFFFF
