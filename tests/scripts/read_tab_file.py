"""Reads a tab-delimited file as Python's csv module does (the excel-tab
dialect, as spreadsheets and most tools read tab files) and prints its
records as one JSON list of lists of cells."""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    records = list(csv.reader(f, dialect="excel-tab"))
json.dump(records, sys.stdout, ensure_ascii=True)
