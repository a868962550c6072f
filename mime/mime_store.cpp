#include "mime/mime_store.h"

#include "settings/kelvad_data.h"

std::vector<std::unique_ptr<MimeEntry>> MIMEINFO;

namespace {

// An extension of up to 4 characters names its entry, which holds its description.
const ENTRYTEXT<MimeEntry> TEXTS[] = {{"MIME Description", 127, ENTRYFIELD(MimeEntry, description)}};

ENTRYSTORE<MimeEntry> STORE({"MIME", "MIME Types", RECORDFIELD(numberOfMimeTypes), 6, 5, ListKind::mimeTypes},
                            {ENTRYFIELD(MimeEntry, extension), TEXTS}, MIMEINFO);

}  // namespace

LISTSTORE& MIMELIST() { return STORE; }

void GETMIMEDATA() { STORE.load(); }

void FETCHMIMEDATA(HWND) { STORE.save(); }
