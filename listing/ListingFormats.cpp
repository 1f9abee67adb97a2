#include "ListingFormats.h"

#include "DbListingFormat.h"
#include "Listing.h"

namespace dblist {

TListingFormat ListingFormatFor(const TFormatSetting& setting) {
    switch (setting.Choice.Format) {
    case TOutputFormat::Nasm:
        return NasmListingFormat(setting);
    case TOutputFormat::Masm:
        return MasmListingFormat(setting);
    case TOutputFormat::Gas:
        return GasListingFormat(setting);
    case TOutputFormat::C:
        return CListingFormat(setting);
    case TOutputFormat::Object:
        return ObjectListingFormat(setting);
    case TOutputFormat::Db:
        break;
    }
    return DbListingFormat(ListingHeader(setting.SourceName, setting.DateTimeText),
                           setting.DataName, setting.Choice.ColumnsOrDefault(), setting.Writing);
}

} // namespace dblist
