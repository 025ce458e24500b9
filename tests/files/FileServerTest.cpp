// The file server through its interfaces: page-aligned requests, joining of overlapping
// requests, priorities and the background delay, completion handlers, waits with a
// time-out, failed reads, the handle cache and the page cache under its limit.
#include "core/TimeFunctions.h"
#include "files/FileBufferLoading.h"
#include "files/FileRequest.h"
#include "files/FileServerST.h"
#include "files/Overlapped.h"
#include "files/QFBank.h"
#include "files/QIFStream.h"
#include "tests/files/FileServerFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <vector>

namespace
{

using FileServerTest = FileServerFixture;

// A handler owner that counts its completion calls.
class Owner : public RequestableObject
{
public:
  explicit Owner(int32_t index, bool atOnce = false) : _index(index), _atOnce(atOnce) {}
  int32_t RequestContextIndex() override { return _index; }
  void RequestDone(RequestContext *, int32_t notDone) override
  {
    _calls++;
    _notDone = notDone;
  }
  bool DoneAtOnce() override { return _atOnce; }

  int32_t _index;
  bool _atOnce;
  int _calls = 0;
  int32_t _notDone = -1;
};

// A context that counts the live ones, so a context never destroyed shows.
class CountedContext : public RequestContext
{
public:
  static inline int Live = 0;
  CountedContext() { Live++; }
  ~CountedContext() override { Live--; }
};

// Holds a read handle (a use, and a reference that outlives a Clear of the server).
struct Handle
{
  Ref<ReadHandleInfo> _handle;
  explicit Handle(const char *name) : _handle(GFileServerFunctions->OpenReadHandle(name)) {}
  ~Handle() { GFileServerFunctions->CloseReadHandle(_handle.GetRef()); }
  operator ReadHandleInfo *() const { return _handle.GetRef(); }
};

TEST_F(FileServerTest, RequestsCoverWholePagesOfTheFile)
{
  WriteFile("pages.bin", 10000);
  const struct
  {
    uint32_t start, size;
    bool null;
    uint32_t rangeStart, rangeSize;
  } cases[] = {
      {100, 100, false, 0, 4096},  {4000, 200, false, 0, 8192}, {9000, 5000, false, 8192, 1808},
      {0, 10000, false, 0, 10000}, {10000, 10, true, 0, 0},     {500, 0, true, 0, 0},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.start << "+" << c.size);
    Server().Clear();
    Handle again("pages.bin");
    Ref<FileRequest> request = GFileServer->Request(nullptr, nullptr, 5, again, c.start, c.size);
    EXPECT_EQ(request.IsNull(), c.null);
    ReadHandleInfo *h = nullptr;
    uint32_t start = 1, size = 1;
    GFileServerFunctions->GetRequestRange(request, h, start, size);
    EXPECT_EQ(start, c.rangeStart);
    EXPECT_EQ(size, c.rangeSize);
    EXPECT_TRUE(GFileServer->WaitForRequest(request, -1));
  }
  // The last page is keyed by its real length.
  Handle handle("pages.bin");
  EXPECT_TRUE(GFileServerFunctions->Read(handle, 8192, 1808).HasData());
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 1);
}

TEST_F(FileServerTest, OverlappingRequestsJoinAndFinishTogether)
{
  std::string bytes = WriteFile("overlap.bin", 64 * 1024);
  Handle handle("overlap.bin");
  Ref<FileRequest> first = GFileServer->Request(nullptr, nullptr, 5, handle, 0, 16384);
  Ref<FileRequest> second = GFileServer->Request(nullptr, nullptr, 5, handle, 8192, 16384);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  // The second waits for pages 2 and 3 of the first and loads pages 4 and 5 itself.
  EXPECT_EQ(second->GetLinked().Find(first), 0);
  EXPECT_EQ(second->GetLoadStart(), 16384u);
  EXPECT_EQ(second->GetLoadLength(), 8192u);
  EXPECT_EQ(second->GetAwaitedPages(), 4);
  EXPECT_TRUE(GFileServer->WaitForRequest(second, -1));
  EXPECT_TRUE(second->IsReady());
  EXPECT_TRUE(first->IsReady());
  EXPECT_TRUE(second->GetLinked().IsEmpty());
  PosQIStreamBuffer page = GFileServerFunctions->ReadFromRequest(second, handle, 12288);
  ASSERT_TRUE(page.HasData());
  EXPECT_EQ(std::string(page._buffer->GetData(), page._size), bytes.substr(12288, 4096));
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 6);
}

TEST_F(FileServerTest, RequestInsideALoadingOneIsAnsweredWithIt)
{
  WriteFile("inside.bin", 64 * 1024);
  Handle handle("inside.bin");
  Ref<FileRequest> loading = GFileServer->Request(nullptr, nullptr, 50, handle, 0, 32768);
  Ref<FileRequest> inside = GFileServer->Request(nullptr, nullptr, 10, handle, 4096, 100);
  EXPECT_EQ(inside, loading);
  EXPECT_EQ(loading->GetPriority(), 10);
  Ref<FileRequest> lessUrgent = GFileServer->Request(nullptr, nullptr, 70, handle, 8192, 4096);
  EXPECT_EQ(lessUrgent, loading);
  EXPECT_EQ(loading->GetPriority(), 10);
  // Through the request reference a stream keeps: the kept request answers.
  Ref<FileRequest> kept = loading;
  GFileServerFunctions->Request(kept, nullptr, nullptr, 3, handle, 100, 200);
  EXPECT_EQ(kept, loading);
  EXPECT_TRUE(GFileServer->WaitForRequest(kept, -1));
}

TEST_F(FileServerTest, BackgroundRequestsWaitUnlessForced)
{
  WriteFile("background.bin", 8192);
  Handle handle("background.bin");
  const int32_t background = FileServer::BackgroundPriority + 1;
  Ref<FileRequest> request = GFileServer->Request(nullptr, nullptr, background, handle, 0, 8192);
  ASSERT_TRUE(request);
  for (int i = 0; i < 5; i++)
  {
    GFileServer->Update();
    EXPECT_TRUE(request->IsQueued());
  }
  EXPECT_FALSE(GFileServer->IsRequestDone(request));
  GFileServer->SubmitAllRequests();
  EXPECT_FALSE(request->IsQueued());
  EXPECT_EQ(request->GetPriority(), 100);
  EXPECT_TRUE(GFileServer->WaitForRequest(request, -1));

  // Without forcing, it goes once its second has passed.
  Ref<FileRequest> later = GFileServer->Request(nullptr, nullptr, background, handle, 4096, 10);
  ASSERT_TRUE(later.IsNull()); // cached by now
  Server().Clear();
  Handle again("background.bin");
  later = GFileServer->Request(nullptr, nullptr, background, again, 0, 8192);
  uint32_t start = GetTickCountMs();
  while (later->IsQueued() && GetTickCountMs() - start < 3000)
  {
    GFileServer->Update();
    SleepMs(20);
  }
  EXPECT_FALSE(later->IsQueued());
  EXPECT_GE(GetTickCountMs() - start, FileServer::BackgroundDelayMs - 50);
}

TEST_F(FileServerTest, HandlersRunOnceDeferredUnlessThePagesWereCached)
{
  WriteFile("handler.bin", 16384);
  const struct
  {
    const char *name;
    int32_t index;
    bool atOnce;
    bool calledByUpdate; // for a read: the next update calls it
  } cases[] = {
      {"any thread", -1, false, true},
      {"owner thread", 0, false, true},
      {"another context", 3, false, false},
      {"done at once", 3, true, false},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    Server().Clear();
    Handle handle("handler.bin");
    Ref<Owner> owner = new Owner(c.index, c.atOnce);
    Ref<FileRequest> request = GFileServer->Request(owner.GetRef(), new CountedContext, 5, handle, 0, 8192);
    ASSERT_TRUE(request);
    EXPECT_EQ(owner->_calls, 0);
    EXPECT_TRUE(GFileServer->WaitForRequest(request, -1));
    GFileServer->Update();
    GFileServer->Update();
    EXPECT_EQ(owner->_calls, c.atOnce || c.calledByUpdate ? 1 : 0);
    GFileServer->RunDeferredHandlers(c.index);
    EXPECT_EQ(owner->_calls, 1);
    EXPECT_EQ(owner->_notDone, 0);
    GFileServer->Update();
    GFileServer->RunDeferredHandlers(c.index);
    EXPECT_EQ(owner->_calls, 1);

    // The pages are cached now: no request, and the handler is called before the answer
    // (owner thread and any thread) or deferred (other contexts).
    Ref<FileRequest> cached = GFileServer->Request(owner.GetRef(), new CountedContext, 5, handle, 100, 5000);
    EXPECT_TRUE(cached.IsNull());
    EXPECT_EQ(owner->_calls, c.index <= 0 || c.atOnce ? 2 : 1);
    GFileServer->RunDeferredHandlers(c.index);
    EXPECT_EQ(owner->_calls, 2);
    EXPECT_EQ(CountedContext::Live, 0);
  }
}

TEST_F(FileServerTest, HandlerOfADeadOwnerIsSkippedAndItsContextFreed)
{
  WriteFile("dead.bin", 8192);
  Handle handle("dead.bin");
  Ref<Owner> owner = new Owner(0);
  Owner *watch = owner.GetRef();
  Ref<FileRequest> request = GFileServer->Request(owner.GetRef(), new CountedContext, 5, handle, 0, 8192);
  ASSERT_TRUE(request);
  GFileServer->WaitForRequest(request, -1); // the call is deferred to the next update
  owner.Free();
  (void)watch;
  GFileServer->Update();
  EXPECT_EQ(CountedContext::Live, 0);
  // A size of 0 answers null and calls the handler at once, done.
  Ref<Owner> alive = new Owner(0);
  EXPECT_TRUE(GFileServer->Request(alive.GetRef(), new CountedContext, 5, handle, 0, 0).IsNull());
  EXPECT_EQ(alive->_calls, 1);
  EXPECT_EQ(alive->_notDone, 0);
  // Attaching to a finished request calls the handler right away; to null only logs.
  GFileServer->AttachHandler(request, alive.GetRef(), new CountedContext);
  EXPECT_EQ(alive->_calls, 2);
  CaptureAppFrame capture;
  GFileServer->AttachHandler(Ref<FileRequest>(), alive.GetRef(), new CountedContext);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"No handler can be attached to a NULL request"});
  EXPECT_EQ(CountedContext::Live, 0);
}

TEST_F(FileServerTest, FailedReadFinishesTheRequestAsNotDone)
{
  CaptureAppFrame capture;
  ASSERT_EQ(mkdir("folder", 0755), 0);
  Handle handle("folder");
  if (GFileServerFunctions->GetFileSize(handle) == 0)
    GTEST_SKIP() << "the file system reports folders with size 0";
  Ref<Owner> owner = new Owner(-1);
  Ref<FileRequest> request = GFileServer->Request(owner.GetRef(), nullptr, 5, handle, 0, 100);
  ASSERT_TRUE(request);
  EXPECT_TRUE(GFileServer->WaitForRequest(request, -1));
  GFileServer->Update();
  EXPECT_TRUE(request->IsReady());
  EXPECT_TRUE(request->HasFailed());
  EXPECT_EQ(owner->_calls, 1);
  EXPECT_EQ(owner->_notDone, 1);
  EXPECT_FALSE(GFileServerFunctions->ReadFromRequest(request, handle, 0).HasData());
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 0);
}

// An operation that holds the worker until the test lets it go.
class GateOperation : public IOverlapped
{
public:
  std::atomic<bool> _open{false};
  std::atomic<bool> _started{false};
  int GetFd() const override { return 0; }
  RefString GetName() const override { return RefString("gate"); }
  RefString Describe() const override { return RefString("gate"); }
  bool Perform(FilePosition &) override
  {
    _started = true;
    while (!_open)
      SleepMs(1);
    _done.store(true, std::memory_order_release);
    return true;
  }
};

TEST_F(FileServerTest, WaitsEndOnTheirTimeOut)
{
  WriteFile("slow.bin", 8192);
  Handle handle("slow.bin");
  Ref<GateOperation> gate = new GateOperation;
  Server().GetWorker().Submit(gate.GetRef(), true);
  while (!gate->_started)
    SleepMs(1);
  Ref<FileRequest> request = GFileServer->Request(nullptr, nullptr, 5, handle, 0, 8192);
  uint32_t start = GetTickCountMs();
  EXPECT_FALSE(GFileServer->WaitForRequest(request, 50));
  uint32_t took = GetTickCountMs() - start;
  EXPECT_GE(took, 50u);
  EXPECT_LT(took, 1000u);
  EXPECT_FALSE(request->IsReady());
  EXPECT_EQ(request->GetPriority(), 0); // made urgent all the same
  gate->_open = true;
  EXPECT_TRUE(GFileServer->WaitForRequest(request, -1));
  EXPECT_TRUE(request->IsReady());
  EXPECT_TRUE(GFileServer->WaitForCurrentRequest(10));
}

TEST_F(FileServerTest, SynchronousReadLoadsAheadAndAnswersThePage)
{
  std::string bytes = WriteFile("sync.bin", 200000);
  Handle handle("sync.bin");
  PosQIStreamBuffer page = GFileServerFunctions->Read(handle, 4096, 4096);
  ASSERT_TRUE(page.HasData());
  EXPECT_EQ(page._start, 4096);
  EXPECT_EQ(std::string(page._buffer->GetData(), 4096), bytes.substr(4096, 4096));
  GFileServer->WaitForAll();
  // 32 KiB from the page on, and the next 32 KiB as read-ahead.
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 16);
  PosQIStreamBuffer again = GFileServerFunctions->Read(handle, 4096, 4096);
  EXPECT_EQ(again._buffer, page._buffer);
}

TEST_F(FileServerTest, HandlesAreSharedByNameInAnyLetterCase)
{
  WriteFile("shared.bin", 100);
  ReadHandleInfo *a = GFileServerFunctions->OpenReadHandle("shared.bin");
  ReadHandleInfo *b = GFileServerFunctions->OpenReadHandle("SHARED.Bin");
  ASSERT_TRUE(GFileServerFunctions->CheckReadHandle(a));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetUses(), 2);
  EXPECT_EQ(Server().GetCacheStatus()._outsideHandles, 1);
  EXPECT_FALSE(GFileServerFunctions->CloseReadHandle(a));
  EXPECT_TRUE(GFileServerFunctions->CloseReadHandle(b));
  FileServerST::CacheStatus status = Server().GetCacheStatus();
  EXPECT_EQ(status._totalHandles, 1);
  EXPECT_EQ(status._idleHandles, 1);
  EXPECT_EQ(status._outsideHandles, 0);
  // Idle, the file stays open for the next open.
  EXPECT_GE(Server().GetReadHandleFd(a), 0);
  EXPECT_EQ(GFileServerFunctions->OpenReadHandle("shared.bin"), a);
  GFileServerFunctions->CloseReadHandle(a);
  EXPECT_FALSE(GFileServerFunctions->CloseReadHandle(nullptr));
  // Either separator names the same file, so it is one handle too.
  ASSERT_EQ(mkdir("dir", 0755), 0);
  WriteFile("dir/inner.bin", 10);
  ReadHandleInfo *slash = GFileServerFunctions->OpenReadHandle("Dir/Inner.bin");
  EXPECT_EQ(GFileServerFunctions->OpenReadHandle("dir\\inner.BIN"), slash);
  GFileServerFunctions->CloseReadHandle(slash);
  GFileServerFunctions->CloseReadHandle(slash);
}

TEST_F(FileServerTest, TheSixtyFifthIdleHandleClosesTheLeastRecentlyUsed)
{
  for (int i = 0; i < 65; i++)
  {
    std::string name = "idle" + std::to_string(i) + ".bin";
    WriteFile(name, 10);
    GFileServerFunctions->CloseReadHandle(GFileServerFunctions->OpenReadHandle(name.c_str()));
    FileServerST::CacheStatus status = Server().GetCacheStatus();
    EXPECT_EQ(status._totalHandles, i < 64 ? i + 1 : 64);
    EXPECT_EQ(status._idleHandles, status._totalHandles);
  }
  // idle1 is still cached (found again), idle0 is not (opened anew, pushing out idle1).
  GFileServerFunctions->CloseReadHandle(GFileServerFunctions->OpenReadHandle("idle1.bin"));
  EXPECT_EQ(Server().GetCacheStatus()._totalHandles, 64);
  ReadHandleInfo *reopened = GFileServerFunctions->OpenReadHandle("idle0.bin");
  EXPECT_EQ(Server().GetCacheStatus()._totalHandles, 65);
  GFileServerFunctions->CloseReadHandle(reopened);
  EXPECT_EQ(Server().GetCacheStatus()._totalHandles, 64);
}

TEST_F(FileServerTest, MissingFileStaysMissingUntilItsNameIsFlushed)
{
  ReadHandleInfo *missing = GFileServerFunctions->OpenReadHandle("later.bin");
  EXPECT_FALSE(GFileServerFunctions->CheckReadHandle(missing));
  EXPECT_FALSE(GFileServerFunctions->CloseReadHandle(missing));
  EXPECT_EQ(GFileServerFunctions->GetFileSize(missing), 0u);
  EXPECT_EQ(Server().GetCacheStatus()._idleHandles, 1);
  WriteFile("later.bin", 10);
  EXPECT_EQ(GFileServerFunctions->OpenReadHandle("later.bin"), missing);
  EXPECT_TRUE(GFileServerFunctions->FlushReadHandle("later.bin"));
  ReadHandleInfo *found = GFileServerFunctions->OpenReadHandle("later.bin");
  EXPECT_TRUE(GFileServerFunctions->CheckReadHandle(found));
  EXPECT_EQ(GFileServerFunctions->GetFileSize(found), 10u);
  GFileServerFunctions->CloseReadHandle(found);
}

TEST_F(FileServerTest, CacheStaysUnderItsLimitExceptForLockedPages)
{
  std::string bytes = WriteFile("big.bin", 256 * 4096);
  const uint32_t entry = 4096 + 200; // a page and its entry, about
  {
    QIFStream in;
    in.OpenFile("big.bin");
    std::string all(bytes.size(), 0);
    ASSERT_EQ(in.Read(all.data(), all.size()), bytes.size());
  }
  FileServerST::CacheStatus status = Server().GetCacheStatus();
  EXPECT_EQ(status._pages[2], 256);
  EXPECT_EQ(status._pageMapBuckets, 31); // grown when the 241st page came in
  // Aging: after a frame, the pages of the last frame count as used recently.
  GFileServer->Update();
  uint32_t thisFrame = Server().GetCacheStatus()._bytes[0];
  Server().StartFrame();
  status = Server().GetCacheStatus();
  EXPECT_EQ(status._bytes[0], 0u);
  EXPECT_EQ(status._bytes[1], thisFrame);
  EXPECT_EQ(Server().BytesUsedRecently(), thisFrame);
  EXPECT_EQ(Server().MemoryControlled(), status._bytes[2]);

  Handle handle("big.bin");
  Ref<FileRequest> locked = GFileServer->Request(nullptr, nullptr, 5, handle, 0, 10 * 4096);
  EXPECT_TRUE(locked.IsNull());                                                 // cached: no request to hold
  locked = GFileServer->Request(nullptr, nullptr, 5, handle, 0, 10 * 4096 + 1); // page 10 is cached too
  EXPECT_TRUE(locked.IsNull());
  GFileServer->SetCacheLimit(5 * entry);
  EXPECT_LE(Server().GetCacheStatus()._bytes[2], 5 * entry);
  // A held request keeps its pages, whatever the limit.
  Server().Clear();
  Handle again("big.bin");
  locked = GFileServer->Request(nullptr, nullptr, 5, again, 0, 10 * 4096);
  ASSERT_TRUE(GFileServer->WaitForRequest(locked, -1));
  GFileServer->SetCacheLimit(2 * entry);
  GFileServer->Update();
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 10);
  locked.Free();
  GFileServer->Update();
  EXPECT_LE(Server().GetCacheStatus()._bytes[2], 2 * entry);
  // One page alone stays above the limit: at least two are needed to release.
  GFileServer->SetCacheLimit(1);
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 1);
  EXPECT_EQ(Server().FreeOneItem() > 0, true);
  EXPECT_EQ(Server().FreeOneItem(), 0u);
}

TEST_F(FileServerTest, FlushingAFileThatIsStillOpenLogsAndAnswersFalse)
{
  CaptureAppFrame capture;
  WriteFile("open.bin", 8192);
  QIFStream in;
  in.OpenFile("open.bin");
  char byte;
  in.Read(&byte, 1);
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 2);
  EXPECT_FALSE(GFileServerFunctions->FlushReadHandle("open.bin"));
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Flushing file open.bin not possible - still open"});
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 0);
  EXPECT_TRUE(GFileServerFunctions->FlushReadHandle("never-opened.bin"));
}

TEST_F(FileServerTest, StopKeepsPermanentHandlesAndClearDropsEverything)
{
  WriteFile("bank.pbo", 8192);
  WriteFile("loose.bin", 8192);
  {
    Handle bank("bank.pbo"), loose("loose.bin");
    GFileServerFunctions->MakeHandlePermanent(bank);
    EXPECT_TRUE(bank._handle->IsPermanent());
    GFileServerFunctions->Read(bank, 0, 4096);
    GFileServerFunctions->Read(loose, 0, 4096);
  }
  GFileServer->WaitForAll();
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 4);
  GFileServer->Stop();
  FileServerST::CacheStatus status = Server().GetCacheStatus();
  EXPECT_EQ(status._pages[2], 2);
  EXPECT_EQ(status._totalHandles, 1);
  GFileServer->Init();
  GFileServer->Clear();
  status = Server().GetCacheStatus();
  EXPECT_EQ(status._pages[2], 0);
  EXPECT_EQ(status._totalHandles, 0);
}

TEST_F(FileServerTest, FlushBankDropsThePagesOfItsFile)
{
  WriteFile("addon.pbo", 8192);
  WriteFile("other.bin", 8192);
  Handle other("other.bin");
  GFileServerFunctions->Read(other, 0, 4096);
  Ref<IFileBuffer> file = CreateFileBuffer("addon.pbo", 0, QIStreamDataSource::SizeToEnd);
  GFileServerFunctions->Read(file->GetHandle(), 0, 4096);
  GFileServer->WaitForAll();
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 4);
  GFileServer->FlushBank(nullptr);
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 4);
  Ref<QFBank> bank = new QFBank(file.GetRef());
  GFileServer->FlushBank(bank.GetRef());
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 2);
  EXPECT_TRUE(GFileServerFunctions->Read(other, 0, 4096).HasData());
}

TEST_F(FileServerTest, FileTimesAreReadOnTheWorker)
{
  WriteFile("timed.bin", 10);
  struct stat status;
  ASSERT_EQ(stat("timed.bin", &status), 0);
  Ref<FileTimeResult> time = GFileServer->RequestFileTime("Timed.bin");
  Ref<FileTimeResult> missing = GFileServerFunctions->RequestFileTime("absent.bin");
  GFileServer->WaitForAll();
  EXPECT_TRUE(time->IsDone());
  EXPECT_EQ(time->GetTime(), uint32_t(status.st_mtime));
  EXPECT_TRUE(missing->IsDone());
  EXPECT_EQ(missing->GetTime(), 0u);
  Handle handle("timed.bin");
  EXPECT_EQ(GFileServerFunctions->GetFileTime(handle), uint32_t(status.st_mtime));
}

TEST_F(FileServerTest, NamesBecomeLowerCasePathsAndCreatedFilesArePrivate)
{
  ASSERT_EQ(mkdir("dta", 0755), 0);
  WriteFile("dta/product.bin", 5);
  int fd = GFileServer->OpenFile("Dta\\Product.bin", O_RDONLY, 0);
  EXPECT_GE(fd, 0);
  close(fd);
  // A new file gets the mode the umask gives it.
  mode_t previousMask = umask(022);
  fd = GFileWriteFunctions->OpenWriteHandle("Dta\\New.TXT");
  umask(previousMask);
  ASSERT_GE(fd, 0);
  close(fd);
  struct stat status;
  ASSERT_EQ(stat("dta/new.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  // A failed open changes nothing on disk: the folder keeps its mode.
  EXPECT_EQ(GFileWriteFunctions->OpenWriteHandle("dta"), -1);
  ASSERT_EQ(stat("dta", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0755u);
  EXPECT_EQ(GFileServer->OpenFile(std::string(3000, 'a').c_str(), O_RDONLY, 0), -1);
  EXPECT_EQ(GFileServerFunctions->GetPageSize(), 4096u);
  EXPECT_EQ(GFileServerFunctions->ReservedQuery(), 0u);
}

} // namespace
