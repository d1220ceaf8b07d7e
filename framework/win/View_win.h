// A view: a child window of the frame that shows the document and takes commands first.
#pragma once

#include <windows.h>

#include "framework/CmdTarget.h"
#include "framework/win/Window_win.h"

namespace qv {

class Document;
class FrameWnd;

class View : public Window, public CmdTarget {
public:
    // Creates the view's window as a child of `frame` with control id `paneId`.
    virtual bool Create(FrameWnd& frame, unsigned paneId, bool visible);
    virtual void OnInitialUpdate() {}
    // Gives the view a chance to translate keys before the frame does.
    virtual bool PreTranslateMessage(MSG&) { return false; }

    Document* GetDocument() const { return document_; }
    void SetDocument(Document* doc) { document_ = doc; }

protected:
    // The class and style of the view's window; a view may wrap a common control.
    virtual const wchar_t* ClassName() const;
    virtual DWORD Style() const { return WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    Document* document_ = nullptr;
};

}  // namespace qv
