#pragma once

class DemoSuite;

// Attachments of the demo suite, stored through the attachment store: the first five documents
// of each category and the first five writs of execution each get a PDF (the return of
// service), a JPEG (a photograph of the posting) and a URL (the court's docket page). Added by
// the demo clerk; one transaction. A TAMOR database that already holds attachments is left as it
// is. Needs the court-process records (fillDemoTamor). Throws Exception.
void fillDemoAttachments(DemoSuite &suite);
