// A running administrator's program inside the test process: the application object, its main
// window and document, created as the program starts them and torn down after each test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "app/win/AdminApp_win.h"
#include "document/AdminDoc.h"
#include "mainwnd/win/MainFrame_win.h"

namespace qv::test {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<CAdminApp>();
        ASSERT_TRUE(app->InitInstance());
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

    std::unique_ptr<CAdminApp> app;
    CMainFrame* frame = nullptr;
    CAdminDoc* doc = nullptr;
};

}  // namespace qv::test
