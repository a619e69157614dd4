#include "LarkonApp.h"

#include "ActionManager.h"
#include "Fonts.h"
#include "Form.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

static void initResources()
{
    Q_INIT_RESOURCE(larkon);
}

QString LarkonTitle()
{
    return QStringLiteral("\"Дорваль\" пѕні бойынша электронды оќулыѓын жасау");
}

QFont LarkonFont(const char *family, int pixelSize, bool bold)
{
    return DesignFont(family, pixelSize, bold);
}

void DestroyLarkonForms()
{
    FreeAndNil(Form2);
    FreeAndNil(Form1);
    FreeAndNil(Form3);
    TestTotal = 0;
}

void CreateLarkonForms()
{
    initResources();
    if (qApp)
        qApp->setWindowIcon(QIcon(QStringLiteral(":/larkon/icon.png")));
    Form3 = new TForm3();
    Form1 = new TForm1();
    Form2 = new TForm2();
}

int RunLarkon()
{
    Form3->Show();
    const int status = QApplication::exec();
    if (Form1)
        Form1->ActionManager1->SaveToFile();
    return status;
}

namespace {
std::function<void(int)> &haltHook()
{
    static std::function<void(int)> hook;
    return hook;
}
}  // namespace

void SetHaltHook(std::function<void(int)> hook)
{
    haltHook() = std::move(hook);
}

[[noreturn]] static void haltNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void Halt(int status)
{
    if (haltHook()) {
        haltHook()(status);
        return;
    }
    haltNow(status);
}
