#pragma once

#include "data/modul_danych.h"
#include "tests/support/no_progress.h"

#include <cstdio>
#include <exception>

// The catalogue's data module opened as the program opens it, from dorv.ini
// in the working directory, and the program's one while it lives. When a
// step failed, its error went to stderr and `failed` says so.
struct OpenedDataModule {
    OpenedDataModule() {
        ModulDanych = &modul;
        modul.DataModuleCreate();
    }
    ~OpenedDataModule() { ModulDanych = nullptr; }
    OpenedDataModule(const OpenedDataModule&) = delete;
    OpenedDataModule& operator=(const OpenedDataModule&) = delete;

    NoProgress progress;
    bool failed = false;
    TModulDanych modul{progress, [this](const std::exception& e) {
                           std::fprintf(stderr, "%s\n", e.what());
                           failed = true;
                       }};
};
