// The worker's queue: urgent operations move forward but never ahead of urgent work
// already waiting or of an operation they depend on, a request's operations move
// together, and a stopped worker still performs and completes what it is given.
#include "files/FileServerWorkerThread.h"
#include "files/FileRequest.h"
#include "files/FileServerST.h"
#include "files/Overlapped.h"
#include "tests/files/FileServerFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// An operation that serves a request of a given priority (or none) and may depend on
// another operation.
class FakeOperation : public IOverlapped
{
public:
  FakeOperation(int id, int32_t priority, const IOverlapped *dependsOn = nullptr,
                std::vector<int> *log = nullptr)
      : _id(id), _dependsOn(dependsOn), _log(log)
  {
    if (priority >= 0)
      _request = new FileRequest(static_cast<FileServerST *>(GFileServer), nullptr, priority, 0, 0);
  }
  int GetFd() const override { return 0; }
  RefString GetName() const override { return RefString("fake"); }
  RefString Describe() const override { return RefString("fake"); }
  FileRequest *GetRequest() const override { return _request.GetRef(); }
  bool DependsOn(const IOverlapped *other) const override { return other == this || other == _dependsOn; }
  bool Perform(FilePosition &) override
  {
    if (_log)
      _log->push_back(_id);
    _done.store(true, std::memory_order_release);
    return true;
  }
  void OnDone() override { _completions++; }

  int _id;
  const IOverlapped *_dependsOn;
  std::vector<int> *_log;
  Ref<FileRequest> _request;
  int _completions = 0;
};

// The ids of the queue in order.
std::vector<int> Order(FileServerWorkerThread &worker, const std::vector<Ref<FakeOperation>> &operations)
{
  std::vector<int> order(operations.size(), -1);
  for (const Ref<FakeOperation> &operation : operations)
  {
    int32_t index = worker.QueueIndexOf(operation.GetRef());
    if (index >= 0 && size_t(index) < order.size())
      order[size_t(index)] = operation->_id;
  }
  return order;
}

TEST(FileServerWorkerThread, UrgentOperationsMoveForwardWithinTheirLimits)
{
  FileServerWorkerThread worker; // not started: the queue only fills
  std::vector<Ref<FakeOperation>> operations;
  auto submit = [&](FakeOperation *operation, bool urgent)
  {
    operations.push_back(operation);
    worker.Submit(operation, urgent);
  };
  for (int i = 0; i < 10; i++)
    submit(new FakeOperation(i, 5), false);
  submit(new FakeOperation(10, 0), true); // goes first
  EXPECT_EQ(Order(worker, operations), (std::vector<int>{10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  submit(new FakeOperation(11, 0), true); // behind the urgent one already waiting
  EXPECT_EQ(Order(worker, operations), (std::vector<int>{10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  submit(new FakeOperation(12, 0, operations[4].GetRef()), true); // behind what it depends on
  EXPECT_EQ(Order(worker, operations), (std::vector<int>{10, 11, 0, 1, 2, 3, 4, 12, 5, 6, 7, 8, 9}));
  submit(new FakeOperation(13, -1), true); // behind the last urgent one
  EXPECT_EQ(Order(worker, operations), (std::vector<int>{10, 11, 0, 1, 2, 3, 4, 12, 13, 5, 6, 7, 8, 9}));
  submit(new FakeOperation(14, 0), true); // one without a request does not hold it back
  EXPECT_EQ(Order(worker, operations), (std::vector<int>{10, 11, 0, 1, 2, 3, 4, 12, 14, 13, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(worker.CheckOwners());
}

TEST(FileServerWorkerThread, PromoteRequestMovesOnlyThatRequest)
{
  FileServerWorkerThread worker;
  std::vector<Ref<FakeOperation>> operations;
  for (int i = 0; i < 6; i++)
  {
    operations.push_back(new FakeOperation(i, i == 3 ? 0 : 5));
    worker.Submit(operations.back().GetRef(), false);
  }
  // Operations 3 and 5 serve the same request, made urgent after they were queued.
  operations[5]->_request = operations[3]->_request;
  worker.PromoteRequest(operations[3]->_request.GetRef());
  EXPECT_EQ(Order(worker, operations), (std::vector<int>{3, 5, 0, 1, 2, 4}));
}

TEST(FileServerWorkerThread, StoppedWorkerStillPerformsAndCompletes)
{
  std::vector<int> log;
  Ref<FakeOperation> before = new FakeOperation(1, 5, nullptr, &log);
  Ref<FakeOperation> after = new FakeOperation(2, 5, nullptr, &log);
  {
    FileServerWorkerThread worker;
    ASSERT_TRUE(worker.StartThread());
    worker.Submit(before.GetRef(), false);
    EXPECT_TRUE(worker.WaitForOperation(before.GetRef(), -1));
    EXPECT_EQ(before->_completions, 1);
    worker.Stop();
    EXPECT_TRUE(worker.IsStopped());
    worker.Submit(after.GetRef(), false); // performed at once on this thread
    EXPECT_TRUE(after->IsDone());
    EXPECT_EQ(after->_completions, 0);
    worker.Update();
    EXPECT_EQ(after->_completions, 1);
    EXPECT_EQ(worker.QueueCount(), 0);
  }
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  EXPECT_EQ(before->_completions, 1);
}

TEST(FileServerWorkerThread, WorkerOfAnUnstartedThreadPerformsOnStop)
{
  std::vector<int> log;
  Ref<FakeOperation> operation = new FakeOperation(7, 5, nullptr, &log);
  {
    FileServerWorkerThread worker;
    worker.Submit(operation.GetRef(), false);
    EXPECT_FALSE(worker.WaitForOperation(operation.GetRef(), 20)); // nobody performs it yet
  }
  EXPECT_EQ(log, std::vector<int>{7});
  EXPECT_EQ(operation->_completions, 1);
}

using FileServerWorkerOperations = FileServerFixture;

TEST_F(FileServerWorkerOperations, OpenOfAMissingFileGivesMinusOneAndError2)
{
  WriteFile("present.bin", 3);
  const struct
  {
    const char *name;
    bool opens;
    int32_t error;
  } cases[] = {{"present.bin", true, 0}, {"absent.bin", false, 2}};
  for (const auto &c : cases)
  {
    Ref<OverlappedOpen> open = new OverlappedOpen(GFileServer, RefString(c.name), 0, 0400);
    EXPECT_EQ(open->GetFd(), -1); // nothing before it is performed
    Server().GetWorker().Submit(open.GetRef(), true);
    EXPECT_TRUE(Server().GetWorker().WaitForOperation(open.GetRef(), -1));
    EXPECT_EQ(open->GetFd() >= 0, c.opens) << c.name;
    EXPECT_EQ(open->GetError(), c.error) << c.name;
    open->CloseDescriptor();
  }
}

TEST(FileServerST, ShutDownJoinsTheWorkerAndLaterReadsStillComplete)
{
  TempFolder folder;
  std::string bytes(10000, 'x');
  FILE *file = fopen("own.bin", "wb");
  ASSERT_TRUE(file);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  FileServerST server; // a server of the test's own, beside the process-wide one
  ReadHandleInfo *handle = server.OpenReadHandle("own.bin");
  ASSERT_TRUE(server.CheckReadHandle(handle));
  Ref<FileRequest> request = server.Request(nullptr, nullptr, 5, handle, 0, 4096);
  server.Shutdown();
  EXPECT_TRUE(server.GetWorker().IsStopped());
  EXPECT_TRUE(server.WaitForRequest(request, -1));
  EXPECT_TRUE(request->IsReady());
  PosQIStreamBuffer page = server.Read(handle, 4096, 4096);
  ASSERT_TRUE(page.HasData());
  EXPECT_EQ(std::string(page._buffer->GetData(), 4096), bytes.substr(4096, 4096));
  server.CloseReadHandle(handle);
}

} // namespace
