#include "lists/FilterPropsDialog.h"
#include "res/resource.h"

#include "base/Text.h"

namespace qv {

const FilterTextBox* FindFilterTextButton(int button) {
    for (const FilterTextBox& b : kFilterTextBoxes)
        if (b.button == button) return &b;
    return nullptr;
}

std::u16string CutToFilterTextBuffer(std::u16string text) {
    if (text.size() > kFilterTextBufferUnits - 1) text.resize(kFilterTextBufferUnits - 1);
    return text;
}

std::u16string FilterPropsFields::Caption(const IStrings& strings) const {
    return FormatPrintf(strings.Get(IDS_FILTER_PROPERTIES_CAPTION), {texts[ColName]});
}

}  // namespace qv
