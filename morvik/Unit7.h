// morvik Form7 (TForm7): the learning materials browser.
#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/MediaPlayer.h"
#include "platform/widgets/WebBrowser.h"
#include "ui_Unit7.h"

// The learning materials browser: one section of the course materials (lectures, exercises
// or videos, chosen by the main menu's section button that was down when the window was
// asked for and became visible) listed by name; a lecture or an exercise opens in the page
// viewer, a video in the player. Everyone searches and opens the presentation; the
// privileged account also adds and deletes entries.
class TForm7 : public TForm, private Ui::TForm7 {
    Q_OBJECT
public:
    TForm7();
    ~TForm7() override;  // Section goes back to 0 with the window

    // The command query for inserts and deletes, and the list queries of the three sections.
    TADOQuery *ADOQuery1, *ADOQuery2, *ADOQuery3, *ADOQuery4;
    TDataSource *DataSource1, *DataSource2, *DataSource3;

    // The open dialog's settings, kept from one use to the next.
    struct {
        QString Filter;
        int FilterIndex = 1;
    } OpenDialog1;

    // The main menu asks for the window with the section button that is down (1 to 3, 0 for
    // none): a hidden window shows with that section; a visible one only comes to the front
    // and keeps the section it shows.
    void ShowSection(int downSection);

protected:
    void FormShow() override;

private:
    // Set-up: runs when the form is created and each time it becomes visible.
    void FormCreate();
    void SelectSection();

    void sDBLookupListBox1DblClick();  // open a lecture
    void sDBLookupListBox2DblClick();  // open an exercise
    void sDBLookupListBox3DblClick();  // open a video
    void sButton1Click();              // search
    void sButton2Click();              // show all
    void sButton3Click();              // add
    void sButton4Click();              // delete
    void sButton5Click();              // presentation

    // The list query and the list of a section (1 to 3).
    TADOQuery *listQuery(int section) const;
    TsDBLookupListBox *list(int section) const;
    // Closes and opens a section's list query again; its list forgets an entry no longer listed.
    void reread(int section);

    // The section button of the main menu that was down when the window was last asked for.
    int downSection_ = 0;
};

extern TForm7 *Form7;
// Which list the materials browser shows: 0 until it is first shown, then 1 lectures,
// 2 exercises, 3 videos. Written and read only by the materials browser.
extern quint8 Section;
