/*
 * Creates static labels. Create turns prefix handling off so an ampersand shows as typed, while
 * CreateCaption keeps it for the mnemonic.
 */
#include "Label.h"

namespace kelvra::ui {

void Label::Create(const Place& place, const std::string& text, DWORD style) {
    CreateChild(place, L"STATIC", text, WS_VISIBLE | SS_NOPREFIX | style);
}

void Label::CreateCaption(const Place& place, const std::string& text) {
    CreateChild(place, L"STATIC", text, WS_VISIBLE | SS_LEFT);
}

} // namespace kelvra::ui
