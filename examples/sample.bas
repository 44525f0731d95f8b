' Tavelorn sample: a small program with two procedures.
DECLARE SUB ShowTable (rows%)
DECLARE FUNCTION Square! (x!)

CLS
PRINT "Squares"
CALL ShowTable(10)
END

SUB ShowTable (rows%)
  FOR i% = 1 TO rows%
    PRINT i%, Square!(i%)
  NEXT i%
END SUB

FUNCTION Square! (x!)
  Square! = x! * x!
END FUNCTION
