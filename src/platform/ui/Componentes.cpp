#include "Componentes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace tavo::ui {

QPushButton *botao(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = componente<QPushButton>(dono, nome);
    b->setText(texto);
    return b;
}

QPushButton *botaoComando(QWidget *dono, const char *nome, const QString &texto, int altura)
{
    auto *b = botao(dono, nome, texto);
    b->setAutoDefault(false);
    b->setMinimumHeight(altura);
    return b;
}

QLabel *rotulo(QWidget *dono, const char *nome, const QString &texto)
{
    auto *r = componente<QLabel>(dono, nome);
    r->setText(texto);
    return r;
}

QLineEdit *campo(QWidget *dono, const char *nome, int tamanho)
{
    auto *c = componente<QLineEdit>(dono, nome);
    if (tamanho > 0)
        c->setMaxLength(tamanho);
    return c;
}

namespace {

// The line edit takes the text as the validator leaves it, before it announces the change.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &texto, int &) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace

void maiusculas(QLineEdit *campo)
{
    campo->setValidator(new Maiusculas(campo));
}

QHBoxLayout *linhaDeBotoes(QPushButton *a, QPushButton *b)
{
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(a);
    linha->addWidget(b);
    return linha;
}

} // namespace tavo::ui
