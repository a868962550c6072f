#include "mime/mime_store.h"

#include "settings/kelvad_data.h"

std::vector<std::unique_ptr<MimeEntry>> MIMEINFO;

namespace {

// An extension of up to 4 characters names its entry, which holds its description.
const EntryText<MimeEntry> kTexts[] = {{"MIME Description", 127, ENTRYFIELD(MimeEntry, description), "description"}};

EntryStore<MimeEntry> store({"MIME", "MIME Types", RECORDFIELD(numberOfMimeTypes), 6, 5, ListKind::mimeTypes},
                            {ENTRYFIELD(MimeEntry, extension), kTexts}, MIMEINFO);

}  // namespace

ListStore& mimeList() { return store; }

void GETMIMEDATA() { store.load(); }

void FETCHMIMEDATA(HWND) { store.save(); }
