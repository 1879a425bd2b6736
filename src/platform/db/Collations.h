#pragma once

namespace db {

// The collation a query names ("… = ? COLLATE SANSCASSE") to compare texts
// as the old base did: without case for every letter (É is é), accents
// kept. Known to every connection; never declared in a stored table or
// view, which another program could then not read.
inline constexpr const char* kCollationSansCasse = "SANSCASSE";

} // namespace db
