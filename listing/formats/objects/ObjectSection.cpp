// The object of a section, by the target's kind, and the section of one
// source: its data, then its length 4-aligned after it.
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
    const std::uint64_t LengthAt = TObjectBytes::AlignedUp(content.Size, 4);
    TObjectText Text = ObjectSectionText(
        target,
        {.Size = LengthAt + 4,
         .Alignment = ObjectSectionAlignment(content),
         .Symbols = {{content.Name, 0, content.Size}, {content.Name + "_len", LengthAt, 4}}});
    TObjectBytes Length(target.BigEndian, target.Is64Bit);
    Length.Zeros(LengthAt - content.Size);
    Length.U32(content.Size);
    Text.End = Length.Take() + Text.End;
    return Text;
}

} // namespace dblist
