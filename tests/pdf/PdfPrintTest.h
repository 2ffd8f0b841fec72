// A test that prints a rich-text document to PDF files through the registered saver.
#pragma once

#include "pdf/RDSkiaPDFSaver.h"
#include "platform/richdoc/edit/RichDocEdit.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/print/RDPrint.h"
#include "tests/platform/pdfdoc/PdfTools.h"

#include <memory>

class TPdfPrintTest : public TPdfFileTest
{
protected:
    // Style is declared before Source and Print, so it is destroyed after them, while Source still
    // holds only its raw pointer.
    explicit TPdfPrintTest(std::unique_ptr<TRDStyle> AStyle) : Style(std::move(AStyle)) {}
    void SetUp() override
    {
        TPdfFileTest::SetUp();
        // After an early return the saver was never registered, yet TearDown still unregisters;
        // the counted registration allows that.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterRDSkiaPDFSaver();
        Source.SetStyle(Style.get());
        Print.AssignSource(&Source);
        // SavePDF raises an error unless the virtual printer is active.
        Print.VirtualPrinter.Active = true;
    }
    void TearDown() override { UnregisterRDSkiaPDFSaver(); }

    std::unique_ptr<TRDStyle> Style;
    TRichDocEdit Source;
    TRDPrint Print;
};
