#pragma once

namespace quillory {

/// One UTF-16 unit as exFAT volumes upper-case it to compare names: by the up-case table that
/// nearly every exFAT volume carries. Units the table leaves alone (surrogates among them) come
/// back as they are.
char16_t ExFatUpcase(char16_t unit);

/// One UTF-16 unit as NTFS volumes upper-case it to compare names: by the $UpCase table of
/// volumes that Windows 7 and later or mkntfs formatted.
char16_t NtfsUpcase(char16_t unit);

} // namespace quillory
