// The object of a section, by the target's kind, and the section of one
// source: its data, its zero where asked, then its length aligned after it.
#include "ObjectBytes.h"
#include "ObjectText.h"

namespace dblist {

TObjectText ObjectSectionText(const TObjectTarget& target, const TObjectSection& section) {
    switch (target.Kind) {
    case TObjectKind::Elf:
        return ElfSectionText(target, section);
    case TObjectKind::Coff:
        return CoffSectionText(target, section);
    case TObjectKind::MachO:
        break;
    }
    return MachOSectionText(target, section);
}

TObjectText ObjectText(const TObjectTarget& target, const TObjectContent& content) {
    TObjectText Text =
        ObjectSectionText(target, {.Name = content.Section,
                                   .Size = LengthOffset(content) + LengthBytes(content),
                                   .Alignment = ObjectSectionAlignment(content),
                                   .Symbols = ObjectSymbols(content)});
    Text.End = LengthText(content, target.BigEndian) + Text.End;
    return Text;
}

} // namespace dblist
