// QIFStreamB over the content lookup.
#include "files/QIFStreamB.h"

#include "files/BankList.h"
#include "files/QFBank.h"
#include "files/QFBankPointer.h"

void QIFStreamB::AutoOpen(const char *name, uint32_t offset, uint32_t size)
{
  AttachSource(OpenFilePart(name, offset, size).GetRef(), 0, SizeToEnd);
}

void QIFStreamB::OpenFromBank(QFBank *bank, const char *name)
{
  AttachSource(bank->ReadEntry(name, 0, SizeToEnd).GetRef(), 0, SizeToEnd);
}

void QIFStreamB::OpenFromPointer(QFBankPointer *pointer)
{
  AttachSource(pointer ? pointer->OpenBuffer().GetRef() : nullptr, 0, SizeToEnd);
}
