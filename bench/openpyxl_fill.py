#!/usr/bin/python3
"""The peer of the fill benchmark: the same fill as the template filler's,
done with openpyxl. Loads the template, writes every non-empty field of every
record after the header as text into the sheet QELD (record n to row n, field
k to column k + 1) and saves.

Usage: openpyxl_fill.py TEMPLATE INPUT OUTPUT
"""
import csv
import sys

import openpyxl


def main(template, input_path, output):
    book = openpyxl.load_workbook(template)
    sheet = book["QELD"]
    row = 0
    with open(input_path, encoding="utf-16-le", newline="") as f:
        for record in csv.reader(f, delimiter="\t", quotechar='"', strict=True):
            if not record:
                continue  # a blank line is no record
            row += 1
            if row == 1:
                continue  # the header
            for column, text in enumerate(record, 1):
                if not text:
                    continue
                cell = sheet.cell(row=row, column=column, value=text)
                if text[0] == "=":
                    cell.data_type = "s"  # text, never a formula
    print("%d rows processed." % row)
    book.save(output)


if __name__ == "__main__":
    main(*sys.argv[1:4])
