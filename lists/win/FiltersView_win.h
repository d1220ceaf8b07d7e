// The filters view: a report list of the filters with eight columns and one access icon per row.
// It applies what the filters list announces, edits names in place and forwards its commands,
// which come as one table.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/win/App_win.h"
#include "framework/win/View_win.h"
#include "lists/FilterList.h"
#include "lists/FilterListCommands.h"
#include "platform/AppOpts.h"
#include "platform/Strings.h"

namespace qv {

// What the filters view asks of the main window.
class IFiltersViewSite {
public:
    virtual ~IFiltersViewSite() = default;
    virtual void ShowFiltersView() = 0;
    // A name edit began or ended: the frame changes its key table.
    virtual void LabelEditChanged() = 0;
    virtual void FlushIdleUpdates() = 0;
    virtual std::uint16_t CurrentUser() const = 0;
};

class CAdminViewFilters : public View, public IFilterListView {
public:
    // `widths` are the columns' widths kept in the options.
    CAdminViewFilters(FilterList& list, const IStrings& strings,
                      std::array<std::int32_t, kFilterColumns>& widths, IFiltersViewSite& site);
    ~CAdminViewFilters() override;

    bool Create(FrameWnd& frame, unsigned paneId, bool visible) override;
    // The first initial update: SetUp(true).
    void OnInitialUpdate() override;
    // Once: the default filters unless `defaultFilters` is false (the document's filters come
    // later); the document stays unmodified.
    void SetUp(bool defaultFilters);
    bool PreTranslateMessage(MSG& msg) override;
    HWND List() const { return list_; }
    // The column widths as shown now, into the options.
    void SaveColumnWidths();

    // The full menu (label hit or keyboard) or only the access menu; the caller destroys it.
    HMENU BuildContextMenu(bool full);
    void ShowContextMenu(POINT screen, FilterMenuPlace place);

    // IFilterListView
    void RowInserted(std::size_t position) override;
    void RowChanged(std::size_t position) override;
    void RowDeleted(std::size_t position) override;
    void ColumnsReset(bool resetWidths) override;
    void SelectionChanged(std::optional<std::size_t> position, bool showView) override;
    void RenameRequested(std::size_t position) override;
    bool StartLabelEdit(std::size_t position) override;
    void FinishLabelEdit() override;
    void Freeze(bool frozen) override;
    void ShowWait(bool on) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnNotify(NMHDR& hdr);
    void SetRowTexts(std::size_t position);

    FilterList& model_;
    const IStrings& strings_;
    std::array<std::int32_t, kFilterColumns>& widths_;
    IFiltersViewSite& site_;
    HWND list_ = nullptr;
    HIMAGELIST icons_ = nullptr;
    HACCEL keys_ = nullptr;
    bool setUp_ = false;
    bool fromModel_ = false;
    std::vector<std::unique_ptr<WaitCursor>> waits_;
};

}  // namespace qv
