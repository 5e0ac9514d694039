"""Reads a delimited file (the delimiter is the second argument) as Python's
csv module does, strictly: a quote that does not close a cell before the
delimiter or the line end is an error. Prints the records as one JSON list
of lists of cells."""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    records = list(csv.reader(f, delimiter=sys.argv[2], strict=True))
json.dump(records, sys.stdout, ensure_ascii=True)
