#pragma once
// Qt's model checker over a model for the life of a test: every signal the model sends and every answer
// it gives is checked against the item-model rules, and each breach the checker finds fails the test.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QStringList>

#include <cstring>

class VigiaModelo {
public:
    explicit VigiaModelo(QAbstractItemModel* modelo)
    {
        actual() = this;
        anterior_ = qInstallMessageHandler(&VigiaModelo::recoge);
        tester_ = new QAbstractItemModelTester(modelo, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ~VigiaModelo()
    {
        delete tester_;
        qInstallMessageHandler(anterior_);
        actual() = nullptr;
        for (const QString& f : fallos_)
            ADD_FAILURE() << "modelo: " << f.toStdString();
    }
    VigiaModelo(const VigiaModelo&) = delete;
    VigiaModelo& operator=(const VigiaModelo&) = delete;

private:
    static VigiaModelo*& actual()
    {
        static VigiaModelo* v = nullptr;
        return v;
    }
    static void recoge(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
    {
        VigiaModelo* v = actual();
        if (v && contexto.category && std::strcmp(contexto.category, "qt.modeltest") == 0) {
            if (tipo == QtWarningMsg || tipo == QtCriticalMsg)
                v->fallos_.append(texto);
            return;
        }
        if (v && v->anterior_)
            v->anterior_(tipo, contexto, texto);
    }

    QtMessageHandler anterior_ = nullptr;
    QAbstractItemModelTester* tester_ = nullptr;
    QStringList fallos_;
};
