/*
 * Draws a set of page objects as one unit, shifted by the group's Left and Top. Drawing, font
 * collection and colour space changes are passed to each member in turn, and nested groups pass
 * them further down. That recursion ends only while no group contains itself, so Append and Insert
 * check for cycles before they change the list.
 */
#include "pdf/PDFContentGroup.h"

#include "pdf/GlobalMethods.h"

#include <stdexcept>

using GlobalMethods::kLF;
using GlobalMethods::NumberText;

QByteArray PDFContentGroup::PDFCode(qint64, qint64 pageHeight)
{
    if (objects_.isEmpty())
        return {};
    // q and Q save and restore the graphics state, so the shift ends with the group. Top is
    // negated because PDF's vertical axis points up: Left 10 and Top 20 give "1 0 0 1 10 -20 cm".
    return "q" + kLF() + "1 0 0 1 " + NumberText(Left) + ' ' + NumberText(-Top) + " cm" + kLF()
           + MembersCode(pageHeight) + "Q" + kLF();
}

QByteArray PDFContentGroup::MembersCode(qint64 pageHeight) const
{
    QByteArray code;
    // Members are written in list order, so a later one paints over an earlier one.
    for (const PDFPageContentPtr& member : objects_)
        code += member->PDFCode(0, pageHeight);
    return code;
}

bool PDFContentGroup::Holds(const PDFPageContentObject* object) const
{
    // A group counts as holding itself, which lets refuseCycle catch a group added directly to
    // itself as well as one nested deeper.
    if (object == this)
        return true;
    for (const PDFPageContentPtr& member : objects_) {
        const auto* group = dynamic_cast<const PDFContentGroup*>(member.get());
        if (group && group->Holds(object))
            return true;
    }
    return false;
}

void PDFContentGroup::refuseCycle(const PDFPageContentPtr& object) const
{
    // Drawing or collecting fonts of a group inside itself would never end.
    const auto* group = dynamic_cast<const PDFContentGroup*>(object.get());
    if (group && group->Holds(this))
        throw std::invalid_argument("a content group cannot contain itself");
}

void PDFContentGroup::Append(const PDFPageContentPtr& object)
{
    // Checked before the list changes, so a refused object leaves the group as it was.
    refuseCycle(object);
    objects_.append(object);
}

void PDFContentGroup::Insert(qint64 index, const PDFPageContentPtr& object)
{
    refuseCycle(object);
    objects_.insert(index, object);
}

void PDFContentGroup::AddFontsToDictionary(PDFFontDictionary& fonts, const PDFFlagDictionary& flags)
{
    for (const PDFPageContentPtr& member : objects_)
        member->AddFontsToDictionary(fonts, flags);
}

// Reaches the members present at the time of the call; an object added later keeps its own colour
// space.
void PDFContentGroup::ColorSpace(const QString& value)
{
    for (const PDFPageContentPtr& member : objects_)
        member->ColorSpace(value);
}
