#include "MorvikApp.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"

#include "Course.h"
#include "Dialogs.h"
#include "Error.h"
#include "Fonts.h"
#include "Skin.h"

#include <QApplication>

static void initResources()
{
    Q_INIT_RESOURCE(morvik);
}

void DestroyMorvikForms()
{
    FreeAndNil(Form9);
    FreeAndNil(Form8);
    FreeAndNil(Form7);
    FreeAndNil(Form6);
    FreeAndNil(Form5);
    FreeAndNil(Form4);
    FreeAndNil(Form3);
    FreeAndNil(Form2);
    FreeAndNil(Form1);
    Section = 0;
    SetCourseConnection(nullptr);
    TSession::instance().Reset();
}

void CreateMorvikForms()
{
    initResources();
    try {
        Form1 = new TForm1();
        Form2 = new TForm2();
        Form3 = new TForm3();
        Form4 = new TForm4();
        Form5 = new TForm5();
        Form6 = new TForm6();
        Form7 = new TForm7();
        Form8 = new TForm8();
        Form9 = new TForm9();
    } catch (...) {
        DestroyMorvikForms();
        throw;
    }
    QObject::connect(Form3, &TForm3::Opened, Form1, &TForm1::LoginWindowOpened);
    Form7->DownSection = [] { return Form1->DownSection(); };
}

int RunMorvik(QApplication &app)
{
    SetApplicationTitle(MorvikTitle());
    InstallFontSubstitutes();
    ApplySkin(app);

    // The skin answers "/acver" with its version; the program itself reads no arguments.
    if (app.arguments().contains(QStringLiteral("/acver")))
        ShowMessage(SkinName() + QStringLiteral(": ") + SkinVersion());

    try {
        CreateMorvikForms();
    } catch (const PlatformError &e) {
        Dialogs::instance().error(e.message());
        return 1;
    }
    // The message loop shows the main window; its show handler shows the login window.
    Form1->Show();
    const int status = app.exec();
    DestroyMorvikForms();
    return status;
}
