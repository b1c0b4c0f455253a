#pragma once

#include <wx/string.h>

// The parts of a listed path ("assets/<author>/<folders>/<file>") that the
// scan needs, the same as wxFileName's GetName, GetExt and, after RemoveDir(0),
// GetPath(0, wxPATH_UNIX) give for these paths, without building a wxFileName
// per file: the listing never yields empty components, "." or "..".
struct ListedPath {
    // Keeps a reference to `path`, which must outlive the object: a
    // temporary would dangle, so it does not compile.
    explicit ListedPath(const wxString& path);
    explicit ListedPath(wxString&&) = delete;

    // Base name: the file name without folder and extension.
    wxString Name() const;
    // Whether the base name is `name`, without making a copy of it.
    bool NameIs(const wxString& name) const;
    // Extension: after the last period of the file name, not counting one
    // at its very start; empty when there is none.
    wxString Ext() const;
    // Whether the file name has that period (a name ending in one has an
    // empty extension after it).
    bool HasExt() const { return m_extPeriod != wxString::npos; }
    // assetPath for this file: its folder without the leading "assets", "/", base name.
    wxString AssetKey() const;

  private:
    // Where the base name ends: at the extension's period or the path's end.
    size_t NameEnd() const { return m_extPeriod == wxString::npos ? m_path.size() : m_extPeriod; }

    const wxString& m_path;
    size_t m_fileStart;  // first character of the file name
    size_t m_extPeriod;  // the period before the extension, or npos
};
