"""Saves a delimited file again as a spreadsheet does: reads it with
Python's csv module (the delimiter read with is the second argument), drops
the rows that look empty when the fourth argument is "out", writes every row
out to the widest with empty cells, with the delimiter of the third
argument, quoting only where a cell needs it, every line ended by CR LF.
Prints the text written."""
import csv
import io
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, delimiter=sys.argv[2]))
if sys.argv[4] == "out":
    rows = [row for row in rows if any(cell.strip() for cell in row)]
widest = max((len(row) for row in rows), default=0)
out = io.StringIO()
writer = csv.writer(out, delimiter=sys.argv[3], lineterminator="\r\n")
for row in rows:
    writer.writerow(row + [""] * (widest - len(row)))
sys.stdout.buffer.write(out.getvalue().encode("utf-8"))
