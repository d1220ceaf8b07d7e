// A running administrator's program inside the test process: the application object, its main
// window and document, started through the real start-up on a prefix where the program has run
// before (the master password is typed at the gate), and ended after each test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "app/win/AdminApp_win.h"
#include "document/AdminDoc.h"
#include "mainwnd/win/MainFrame_win.h"
#include "support/DialogScript.h"
#include "support/PrefixState.h"

namespace qv::test {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        prefix.RunBefore();
        DialogScript gate;
        gate.Then(TypeMasterPassword());
        app = std::make_unique<CAdminApp>();
        ASSERT_TRUE(app->InitInstance()) << "start-up ended at step " << app->LastStartup().endedAtStep;
        ASSERT_TRUE(gate.Done());
        ASSERT_EQ(gate.unscripted, 0);
        frame = app->Frame();
        doc = app->Document();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(doc, nullptr);
        Pump();
    }

    void TearDown() override {
        if (app) {
            app->ExitInstance();
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            }
            app.reset();
        }
    }

    // Dispatches what is waiting and runs idle processing; false once the program has quit.
    bool Pump() { return app->PumpWaitingMessages(); }

    LRESULT Command(unsigned id) { return SendMessageW(frame->Hwnd(), WM_COMMAND, id, 0); }

    PrefixState prefix;
    std::unique_ptr<CAdminApp> app;
    CMainFrame* frame = nullptr;
    CAdminDoc* doc = nullptr;
};

}  // namespace qv::test
