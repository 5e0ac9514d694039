/*
 * Builds the objects of one page: its fonts, the resource dictionary naming them, the content
 * stream and the page itself. PDFPage::AddMySelf lists them in that order while a document is
 * saved, and PDFCode later derives the references from the object's own number. The order of
 * listing and the subtractions in the PDFCode methods therefore depend on each other.
 */
#include "pdf/PDFPage.h"

#include "pdf/GlobalMethods.h"
#include "pdf/PDFFont.h"

using GlobalMethods::kLF;

namespace {

QByteArray num(qint64 v) { return QByteArray::number(v); }

} // namespace

// Contents -----------------------------------------------------------------

void PDFPageContents::GetInfoFromPage(const PDFPage& page) { mPageHeight = page.Height; }

QByteArray PDFPageContents::PDFCode(qint64 objectNumber, qint64)
{
    // The stream holds the members' code directly: the page's own group is
    // never moved, so it writes no "q", translation or "Q" of its own.
    QByteArray body = mObjects.MembersCode(mPageHeight);
    // A page that draws nothing still gets a stream, holding one line end. /Length counts the
    // body's bytes alone, without the stream and endstream lines.
    if (body.isEmpty())
        body = kLF();
    const QByteArray lf = kLF();
    return num(objectNumber) + " 0 obj" + lf + "<< /Length " + num(body.size()) + " >>" + lf
           + "stream" + lf + body + "endstream" + lf + "endobj" + lf;
}

// Resources ----------------------------------------------------------------

void PDFPageResources::AddMySelf(PDFObjectList& objects)
{
    for (const auto& font : mFonts)
        font->AddMySelf(objects);
    objects.push_back(this);
}

qint64 PDFPageResources::TotalFontObjects() const
{
    qint64 total = 0;
    for (const auto& font : mFonts)
        total += font->TotalObjectCount();
    return total;
}

QByteArray PDFPageResources::PDFCode(qint64 objectNumber, qint64)
{
    const QByteArray lf = kLF();
    QByteArray code = num(objectNumber) + " 0 obj" + lf + "<<" + lf;
    if (!mFonts.isEmpty()) {
        // The fonts' objects stand right before the dictionary, each font
        // last among its own.
        code += "/Font" + lf + "<<" + lf;
        // Starts at the number before the first font object. With a one-object font, then a
        // three-object font and the dictionary as 7, it starts at 3; the fonts are written as 3
        // and 6.
        qint64 number = objectNumber - TotalFontObjects();
        for (const auto& font : mFonts) {
            number += font->TotalObjectCount();
            code += "/" + GlobalMethods::PDFName(font->PostScriptName()) + ' ' + num(number - 1)
                    + " 0 R" + lf;
        }
        code += ">>" + lf;
    }
    return code + ">>" + lf + "endobj" + lf;
}

// Page -------------------------------------------------------------------

qint64 PDFPage::FontFlags(const QString& fontName, bool bold, bool italic) const
{
    // A font whose flags were never set gets 32, the value PDFFont itself starts with.
    return mFontFlags.value(GlobalMethods::FontNameForFlagDict(fontName, bold, italic), 32);
}

void PDFPage::FontFlags(const QString& fontName, bool bold, bool italic, qint64 value)
{
    mFontFlags.set(GlobalMethods::FontNameForFlagDict(fontName, bold, italic), value);
}

void PDFPage::AddFontsToResources()
{
    // Every save gathers the fonts anew, so a page saved twice names each
    // of its fonts once.
    mResources.RemoveAllFonts();
    PDFFontDictionary fonts;
    // The dictionary is sorted by PostScript name, so the fonts' order does not depend on where
    // the text stands on the page.
    mContents.AddFontsToDictionary(fonts, mFontFlags);
    for (const auto& [name, font] : fonts)
        mResources.AddFont(font);
}

void PDFPage::AddMySelf(PDFObjectList& objects, bool gatherFonts)
{
    if (gatherFonts)
        AddFontsToResources();
    mResources.AddMySelf(objects);
    // The contents keep their own copy of the height, because the document passes 0 as page
    // height. A height changed before the save still counts.
    mContents.GetInfoFromPage(*this);
    objects.push_back(&mContents);
    objects.push_back(this);
}

QByteArray PDFPage::PDFCode(qint64 objectNumber, qint64)
{
    const QByteArray lf = kLF();
    // As object 5, the page refers to resources 3 and contents 4. The parent is fixed at 2, where
    // PDFData puts the page tree.
    return num(objectNumber) + " 0 obj" + lf + "<<" + lf + "/Type /Page" + lf + "/Parent 2 0 R"
           + lf + "/MediaBox [ 0 0 " + num(Width) + ' ' + num(Height) + " ]" + lf + "/Resources "
           + num(objectNumber - 2) + " 0 R" + lf + "/Contents " + num(objectNumber - 1) + " 0 R"
           + lf + ">>" + lf + "endobj" + lf;
}
