#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/virtual_list_ctrl.h"

// The maker's web site, shown in the Help menu and the credit line.
extern const wxString MAKER_HOST;

// Where the splitters' sashes stand when the window first shows.
constexpr int MAIN_SASH = 125;
constexpr int DETAIL_SASH = 257;
constexpr int PREVIEW_SASH = 200;

// The main window's layout: builds the window tree and the menus and binds
// every control and menu event to a virtual handler that only skips the event.
// OrganizerFrame overrides the handlers it needs.
class OrganizerFrameGui : public wxFrame {
  public:
    OrganizerFrameGui(wxWindow* parent, wxWindowID id, const wxString& title,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(636, 671),
                      long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~OrganizerFrameGui() override;

  protected:
    wxSplitterWindow* m_mainSplitter;
    wxPanel* m_listPane;
    wxPanel* m_listPanel;
    wxStaticText* m_assetsLabel;
    wxStaticText* m_assetCountText;
    wxStaticText* m_filterLabel;
    wxTextCtrl* m_filterText;
    wxButton* m_filterButton;
    VirtualListCtrl* m_assetList;
    wxPanel* m_detailPane;
    wxSplitterWindow* m_detailSplitter;
    wxPanel* m_previewPane;
    wxStaticText* m_previewLabel;
    wxButton* m_playButton;
    wxButton* m_stopButton;
    wxSplitterWindow* m_previewSplitter;
    wxPanel* m_thumbPane;
    wxPanel* m_thumbPanel;
    wxPanel* m_fullPane;
    wxScrolledWindow* m_fullScroll;
    wxPanel* m_fullPanel;
    wxPanel* m_annotationPane;
    wxPanel* m_ratingPanel;
    wxRadioBox* m_ratingRadio;
    wxTextCtrl* m_tagsText;
    wxButton* m_addTagButton;
    wxChoice* m_tagsChoice;
    wxStaticText* m_notesLabel;
    wxTextCtrl* m_notesText;
    wxStaticText* m_creditText;
    wxMenuBar* m_menubar;
    wxMenu* m_fileMenu;
    wxMenu* m_exportMenu;
    wxMenu* m_prioritiesMenu;
    wxMenu* m_helpMenu;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnFilterChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFilterButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAssetBeginDrag(wxListEvent& event) { event.Skip(); }
    virtual void OnAssetColumnClick(wxListEvent& event) { event.Skip(); }
    virtual void OnAssetDeselected(wxListEvent& event) { event.Skip(); }
    virtual void OnAssetRightClick(wxListEvent& event) { event.Skip(); }
    virtual void OnAssetSelected(wxListEvent& event) { event.Skip(); }
    virtual void OnPlay(wxCommandEvent& event) { event.Skip(); }
    virtual void OnStop(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRatingChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTagsChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnNotesChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnForceSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveAs(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLoad(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRefreshAssets(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExportNow(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExportConfigure(wxCommandEvent& event) { event.Skip(); }
    virtual void OnConfigurePriorities(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpWiki(wxCommandEvent& event) { event.Skip(); }
    virtual void OnVisitSite(wxCommandEvent& event) { event.Skip(); }

  private:
    void BuildListPane();
    void BuildDetailPane();
    void BuildPreviewPane();
    void BuildAnnotationPane();
    void BuildMenus();
    void BindMenusAndClose();
    // Binds, or unbinds, every control's events to the handlers below.
    void WireControls(bool bind);

    // Splitters get their sash positions once more on their first idle event
    // on screen: only then has the frame reached its real size.
    void OnMainSplitterIdle(wxIdleEvent& event);
    void OnDetailSplitterIdle(wxIdleEvent& event);
    void OnPreviewSplitterIdle(wxIdleEvent& event);

    wxMenuItem* m_forceSaveItem;
    wxMenuItem* m_saveAsItem;
    wxMenuItem* m_loadItem;
    wxMenuItem* m_refreshItem;
    wxMenuItem* m_exportNowItem;
    wxMenuItem* m_exportConfigureItem;
    wxMenuItem* m_configurePrioritiesItem;
    wxMenuItem* m_helpWikiItem;
    wxMenuItem* m_visitSiteItem;
};
