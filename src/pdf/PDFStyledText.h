#pragma once
// A styled text placed as one block: each style run becomes a text run, and
// all runs are written into one text object, each continuing on the line
// where the one before stopped. With a Width every run is wrapped so that
// the line it continues stays within it, whatever the runs before.

#include "pdf/PDFList.h"
#include "pdf/PDFText.h"

#include <QList>

class QTextDocument;

// The style runs of a styled text, in order.
using PDFStyledSource = QList<PDFStyleRun>;

// The style runs of a Qt rich text: one run per fragment with its family,
// point size, colour, bold and italic; each paragraph but the last ends in
// a line feed inside its last run.
PDFStyledSource styleRunsOf(const QTextDocument& document);

class PDFStyledText : public PDFPageContentObject {
public:
    PDFStyledText() = default;
    explicit PDFStyledText(const PDFStyledSource& source) { LoadStyledText(source, true); }

    double Top = 0;      // points from the top edge to the top of the first line
    double Left = 0;     // points from the left edge to the start of the first line
    double Rotation = 0; // radians, about the start of the first baseline
    double Width = 0;    // wrapping width for all runs; 0 or less: no wrapping

    // "q", the placement, one text object with every run, "Q"; "" without
    // runs.
    QByteArray PDFCode(qint64 objectNumber, qint64 pageHeight) override;

    // Append and Insert refuse a null run (NilObjectException); indexes
    // outside the list throw OutOfBoundsException.
    void Append(const std::shared_ptr<PDFText>& run) { mTexts.append(run); }
    void Insert(qint64 index, const std::shared_ptr<PDFText>& run) { mTexts.insert(index, run); }
    void Remove(const PDFText* run) { mTexts.removeFirst(run); } // absent: nothing
    void Remove(qint64 index) { mTexts.removeAt(index); }
    void RemoveAll() { mTexts.clear(); }
    std::shared_ptr<PDFText> Item(qint64 index) const { return mTexts.at(index); }
    qint64 Count() const { return mTexts.size(); }

    // Adds a run per style run after the others, or in their place.
    void LoadStyledText(const PDFStyledSource& source, bool replace);

    void AddFontsToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags) override;
    // The styled text keeps no colour space: reading gives ""; setting
    // passes the value to every run present now.
    QString ColorSpace() const override { return {}; }
    void ColorSpace(const QString& value) override;

private:
    QByteArray runCode(const PDFText& run, qint64& position) const;
    QStringList wrappedLines(const PDFText& run, qint64& position) const;

    PDFList<PDFText> mTexts;
};
