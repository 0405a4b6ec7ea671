// The icon column's steps that every route shares, written once: included
// inside a route's namespace and target region (after RouteSupport.h), where
// they call the route's own UpToNul, FileNameStart (where the bytes after the
// last path separator start) and PutIconBytes (the column of those bytes by
// the code page's table).

void PutIcon(const IconColumnTable& table, LineBuffer& out, std::string_view field) {
    const std::string_view stored = UpToNul(field);
    const std::string_view fileBytes = stored.substr(FileNameStart(stored));
    char* const at = out.Room(IconColumnTable::kMostBytesPerByte * fileBytes.size() +
                              IconColumnTable::kSlackBytes);
    out.Done(PutIconBytes(table, at, fileBytes));
}
