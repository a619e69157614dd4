#include "larkon/LarkonApp.h"

#include "larkon/ActionManager.h"
#include "platform/widgets/Form.h"

#include "larkon/Unit1.h"
#include "larkon/Unit2.h"
#include "larkon/Unit3.h"

#include <QApplication>
#include <QIcon>

static void initResources()
{
    Q_INIT_RESOURCE(larkon);
}

void DestroyLarkonForms()
{
    FreeAndNil(Form2);
    FreeAndNil(Form1);
    FreeAndNil(Form3);
}

void CreateLarkonForms()
{
    initResources();
    if (qApp)
        qApp->setWindowIcon(QIcon(QStringLiteral(":/larkon/icon.png")));
    // Only the splash window (the main form) and the main window end the program; closing any
    // other window just hides it, also when it is the last one on the screen (or a message box
    // closes while none shows).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Form3 = new TForm3();
    Form1 = new TForm1();
    Form2 = new TForm2();

    QObject::connect(Form3, &TForm3::MainWindowWanted, Form1, &TForm::Show);
    QObject::connect(Form1, &TForm1::AboutWanted, Form2, &TForm::ShowModal);
    Form2->CentreOn(Form3);
}

int RunLarkon()
{
    Form3->Show();
    const int status = QApplication::exec();
    if (Form1)
        Form1->ActionManager1->SaveToFile();
    return status;
}
