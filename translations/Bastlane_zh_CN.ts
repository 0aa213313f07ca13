<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>DeviceTableModel</name>
    <message>
        <source>Setting the date and time</source>
        <translation>正在设置日期和时间</translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation>设置失败</translation>
    </message>
    <message>
        <source>Successfully set</source>
        <translation>设置成功</translation>
    </message>
    <message>
        <source>Restarting the device</source>
        <translation>正在重启设备</translation>
    </message>
    <message>
        <source>Restart failed</source>
        <translation>重启失败</translation>
    </message>
    <message>
        <source>Restart succeeded. Please wait a moment and refresh</source>
        <translation>重启成功，请稍候刷新</translation>
    </message>
    <message>
        <source>Restoring settings</source>
        <translation>正在恢复设置</translation>
    </message>
    <message>
        <source>Restore failed</source>
        <translation>恢复失败</translation>
    </message>
    <message>
        <source>Restore succeeded. Please wait a moment and refresh</source>
        <translation>恢复成功，请稍候刷新</translation>
    </message>
    <message>
        <source>Setting the title</source>
        <translation>正在设置标题</translation>
    </message>
    <message>
        <source>Try to sign in</source>
        <translation>正在尝试登录</translation>
    </message>
    <message>
        <source>The path of the firmware file is too long: %1</source>
        <translation>固件文件路径过长：%1</translation>
    </message>
    <message>
        <source>%1 hardware mismatch, unable to upgrade!</source>
        <translation>%1 硬件不匹配，无法升级！</translation>
    </message>
    <message>
        <source>Upgrade to %1</source>
        <translation>升级到 %1</translation>
    </message>
    <message>
        <source>Upgrade failed</source>
        <translation>升级失败</translation>
    </message>
    <message>
        <source>Uploading audio file</source>
        <translation>正在上传音频文件</translation>
    </message>
    <message>
        <source>Upload successfully</source>
        <translation>上传成功</translation>
    </message>
    <message>
        <source>Upload failed</source>
        <translation>上传失败</translation>
    </message>
    <message>
        <source>Not Accessible</source>
        <translation>不可访问</translation>
    </message>
    <message>
        <source>Unknown Accessibility</source>
        <translation>访问状态未知</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Upgrade successfully, waiting to restart</source>
        <translation>升级成功，等待重启</translation>
    </message>
    <message>
        <source>Accessible</source>
        <translation>可访问</translation>
    </message>
    <message>
        <source>Setting IP address</source>
        <translation>正在设置 IP 地址</translation>
    </message>
    <message>
        <source>Setting full netcom</source>
        <translation>正在设置全网通</translation>
    </message>
    <message>
        <source>Logon failed, please change the IP address to the same network segment on the host</source>
        <translation>登录失败，请将 IP 地址改到与本机相同的网段</translation>
    </message>
</context>
<context>
    <name>FirmwareInfo</name>
    <message>
        <source>The file is too short to be a firmware image.</source>
        <translation>文件太短，不是固件镜像。</translation>
    </message>
    <message>
        <source>The firmware image header is damaged.</source>
        <translation>固件镜像头已损坏。</translation>
    </message>
    <message>
        <source>The firmware image names no hardware version.</source>
        <translation>固件镜像未标明硬件版本。</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>the camera reports none</source>
        <translation>摄像机未报告硬件版本</translation>
    </message>
    <message>
        <source>the camera's is "%1"</source>
        <translation>摄像机的硬件版本是“%1”</translation>
    </message>
    <message>
        <source>The file names no hardware version; %1.</source>
        <translation>文件未标明硬件版本；%1。</translation>
    </message>
    <message>
        <source>The file is for hardware "%1"; %2.</source>
        <translation>文件适用于硬件“%1”；%2。</translation>
    </message>
</context>
<context>
    <name>FirmwareUpgradeForm</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Upgrade File</source>
        <translation>升级文件</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Upload Audio File</source>
        <translation>上传音频文件</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>%1 - Open</source>
        <translation>%1 - 打开</translation>
    </message>
    <message>
        <source>%1 (*.rom *.ROM)</source>
        <translation>%1 (*.rom *.ROM)</translation>
    </message>
    <message>
        <source>%1 (*.mp3 *.MP3)</source>
        <translation>%1 (*.mp3 *.MP3)</translation>
    </message>
</context>
<context>
    <name>FreeAddressFinder</name>
    <message>
        <source>Checking %1 with ping failed (exit code %2).</source>
        <translation>用 ping 检查 %1 失败（退出码 %2）。</translation>
    </message>
    <message>
        <source>Checking %1 with ping failed: %2</source>
        <translation>用 ping 检查 %1 失败：%2</translation>
    </message>
</context>
<context>
    <name>LoginTexts</name>
    <message>
        <source>%1 refused the user name or password: check them and enter them again.</source>
        <translation>%1 拒绝了用户名或密码，请检查后重新输入。</translation>
    </message>
    <message>
        <source>%1 answered the log-in with an error (HTTP %2): try again later, or check the camera.</source>
        <translation>%1 对登录的应答是错误（HTTP %2），请稍后重试或检查设备。</translation>
    </message>
    <message>
        <source>%1 refused the connection: nothing takes log-ins at port %2. Check the address and the camera.</source>
        <translation>%1 拒绝了连接：端口 %2 上没有登录服务，请检查地址和设备。</translation>
    </message>
    <message>
        <source>The answer from %1 at port %2 is not a camera's answer to a log-in: check the address and the port.</source>
        <translation>%1 在端口 %2 上的应答不是摄像机的登录应答，请检查地址和端口。</translation>
    </message>
    <message>
        <source>No answer from %1 at port %2: check that the camera is on and the address is right.</source>
        <translation>%1 没有应答（端口 %2），请检查设备是否已连接、地址是否正确。</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Select Inverse</source>
        <translation>反选</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>总数：</translation>
    </message>
    <message>
        <source>Selected:</source>
        <translation>已选：</translation>
    </message>
    <message>
        <source>Main Stream Play</source>
        <translation>主码流播放</translation>
    </message>
    <message>
        <source>Network Segment:</source>
        <translation>网段：</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>选项...</translation>
    </message>
    <message>
        <source>Devices Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>ZEMRO</source>
        <translation>ZEMRO</translation>
    </message>
    <message>
        <source>Ready</source>
        <comment>main</comment>
        <translation>就绪</translation>
    </message>
    <message>
        <source>View</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Remote Configuration</source>
        <translation>远程配置</translation>
    </message>
    <message>
        <source>Open Browser</source>
        <translation>打开浏览器</translation>
    </message>
    <message>
        <source>View QR Codes</source>
        <translation>查看二维码</translation>
    </message>
    <message>
        <source>The window closes when the running operations have finished.</source>
        <translation>正在进行的操作完成后窗口将关闭。</translation>
    </message>
    <message>
        <source>Programs started from this window are still open: %1. They will be closed with it; one with unsaved changes asks first. Close the window?</source>
        <translation>从本窗口启动的程序仍在运行：%1。它们将随本窗口一起关闭；有未保存更改的程序会先询问。是否关闭窗口？</translation>
    </message>
    <message>
        <source>The window closes when the programs started from it have closed.</source>
        <translation>从本窗口启动的程序关闭后，窗口将关闭。</translation>
    </message>
    <message>
        <source>previewer</source>
        <translation>预览程序</translation>
    </message>
    <message>
        <source>No local network segment to take addresses from.</source>
        <translation>本机没有可分配地址的网段。</translation>
    </message>
    <message>
        <source>Datagrams dropped in this search: %1 (they came faster than this PC took them in). Refresh to search again.</source>
        <translation>本次搜索丢弃数据报 %1 个（来得比本机接收得快）。请点击“刷新”重新搜索。</translation>
    </message>
    <message>
        <source>Datagrams dropped in this search: %1 (they came faster than this PC took them in). Refresh, or run Bastlane as root to keep them.</source>
        <translation>本次搜索丢弃数据报 %1 个（来得比本机接收得快）。请点击“刷新”重新搜索，或以 root 身份运行 Bastlane 以保留全部应答。</translation>
    </message>
    <message>
        <source>Closing was cancelled in %1: the window stays open.</source>
        <translation>已在 %1 中取消关闭：窗口保持打开。</translation>
    </message>
    <message>
        <source>Searching for available IPs...</source>
        <translation>正在查找可用 IP...</translation>
    </message>
    <message>
        <source>Abort Search</source>
        <translation>中止查找</translation>
    </message>
    <message>
        <source>%1 dose not contain a valid cloud ID, so the printed tag serial number is unpredictable, continue anyway?</source>
        <translation>%1 没有有效的云 ID，打印出的标签序列号无法预知，是否继续？</translation>
    </message>
    <message>
        <source>label designer</source>
        <translation>标签设计程序</translation>
    </message>
    <message>
        <source>remote configuration program</source>
        <translation>远程配置程序</translation>
    </message>
    <message>
        <source>Restore the factory settings of %1 checked camera(s)? Everything set on them will be lost.</source>
        <translation>确定要将选中的 %1 台摄像机恢复出厂设置吗？它们的全部配置都将丢失。</translation>
    </message>
    <message>
        <source>No web browser could be started for %1: %2</source>
        <translation>无法启动网页浏览器打开 %1：%2</translation>
    </message>
    <message>
        <source>%1 is still being opened in the web browser.</source>
        <translation>正在网页浏览器中打开 %1。</translation>
    </message>
    <message>
        <source>No web browser could open %1: xdg-open ended with exit status %2.</source>
        <translation>没有网页浏览器能打开 %1：xdg-open 以退出状态 %2 结束。</translation>
    </message>
    <message>
        <source>%1 could not be signed in to (no answer, or its user name and password were refused), so its video cannot be shown. Press Refresh to try again.</source>
        <translation>%1 登录失败（没有响应，或用户名和密码被拒绝），无法显示其视频。请点击“刷新”重试。</translation>
    </message>
    <message>
        <source>%1 is not reachable: it is not in a network segment of this computer. Sync IP can move it into the segment chosen under Network Segment.</source>
        <translation>%1 无法访问：它不在本机的网段内。“同步 IP”可以把它移到“网段”中选择的网段。</translation>
    </message>
    <message>
        <source>%1 has not been signed in to yet. Wait until its status shows whether it is accessible.</source>
        <translation>尚未登录 %1。请等待其状态显示是否可访问。</translation>
    </message>
    <message>
        <source>%1
Its video cannot be shown. Press Refresh to try again.</source>
        <translation>%1
无法显示其视频。请点击“刷新”重试。</translation>
    </message>
</context>
<context>
    <name>ModifyIPDialog</name>
    <message>
        <source>Set IP</source>
        <translation>设置 IP</translation>
    </message>
    <message>
        <source>Modify the IP start address</source>
        <translation>修改起始 IP 地址</translation>
    </message>
    <message>
        <source>Batch modify the specified IP</source>
        <translation>批量修改为指定 IP</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>The IP address is incomplete or not valid.</source>
        <translation>IP 地址不完整或无效。</translation>
    </message>
    <message>
        <source>The subnet mask is not valid.</source>
        <translation>子网掩码无效。</translation>
    </message>
    <message>
        <source>The gateway is incomplete or not valid.</source>
        <translation>网关不完整或无效。</translation>
    </message>
    <message>
        <source>%1 cannot be given to a camera.</source>
        <translation>%1 不能分配给摄像机。</translation>
    </message>
    <message>
        <source>%1 cannot be a gateway.</source>
        <translation>%1 不能作为网关。</translation>
    </message>
    <message>
        <source>held by %1</source>
        <translation>已被 %1 占用</translation>
    </message>
    <message>
        <source>given to %1 of the checked devices</source>
        <translation>将分配给 %1 台已勾选的设备</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>另有 %1 个</translation>
    </message>
    <message>
        <source>These addresses would be held by more than one device:

%1

Devices that share an address cannot be told apart: what is meant for one may reach the other. Set the addresses anyway?</source>
        <translation>以下地址将由多台设备同时使用：

%1

共用一个地址的设备无法区分：发给其中一台的操作可能到达另一台。仍要设置这些地址吗？</translation>
    </message>
</context>
<context>
    <name>OperationForm</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Operational Instruction</source>
        <translation>操作指令</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Set IP</source>
        <translation>设置 IP</translation>
    </message>
    <message>
        <source>Set the IP of the device to the same network segment as the local machine</source>
        <translation>将设备 IP 设置到与本机相同的网段</translation>
    </message>
    <message>
        <source>Sync IP</source>
        <translation>同步 IP</translation>
    </message>
    <message>
        <source>Open Full Netcom</source>
        <translation>开启全网通</translation>
    </message>
    <message>
        <source>Close Full Netcom</source>
        <translation>关闭全网通</translation>
    </message>
    <message>
        <source>Sync Time</source>
        <translation>同步时间</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Recovery</source>
        <translation>恢复出厂</translation>
    </message>
    <message>
        <source>Play Checked Device</source>
        <translation>播放选中设备</translation>
    </message>
    <message>
        <source>Speaker Light Aging Time</source>
        <translation>喇叭灯老化时间</translation>
    </message>
    <message>
        <source>Minute:</source>
        <translation>分钟：</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Set OSD</source>
        <translation>设置 OSD</translation>
    </message>
    <message>
        <source>Enable OSD</source>
        <translation>启用 OSD</translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation>日期格式</translation>
    </message>
    <message>
        <source>YYYY-MM-DD (1990-10-15)</source>
        <translation>YYYY-MM-DD (1990-10-15)</translation>
    </message>
    <message>
        <source>MM-DD-YYYY (10-15-1990)</source>
        <translation>MM-DD-YYYY (10-15-1990)</translation>
    </message>
    <message>
        <source>DD-MM-YYYY (15-10-1990)</source>
        <translation>DD-MM-YYYY (15-10-1990)</translation>
    </message>
    <message>
        <source>YYYY/MM/DD (1990/10/15)</source>
        <translation>YYYY/MM/DD (1990/10/15)</translation>
    </message>
    <message>
        <source>MM/DD/YYYY (10/15/1990)</source>
        <translation>MM/DD/YYYY (10/15/1990)</translation>
    </message>
    <message>
        <source>DD/MM/YYYY (15/10/1990)</source>
        <translation>DD/MM/YYYY (15/10/1990)</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Image Test</source>
        <translation>图像测试</translation>
    </message>
    <message>
        <source>Label Printing</source>
        <translation>标签打印</translation>
    </message>
</context>
<context>
    <name>OptionDialog</name>
    <message>
        <source>Options</source>
        <translation>选项</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>常规设置</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>Search Timeouts:</source>
        <translation>搜索超时：</translation>
    </message>
    <message>
        <source>Session Port:</source>
        <translation>会话端口：</translation>
    </message>
    <message>
        <source>Stream Port:</source>
        <translation>流端口：</translation>
    </message>
    <message>
        <source>(Restart to take effect)</source>
        <translation>（重启后生效）</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to save %1: %2</source>
        <translation>保存 %1 失败：%2</translation>
    </message>
</context>
<context>
    <name>OwnAddress</name>
    <message>
        <source>%1 is an address of this computer and cannot be given to a camera.</source>
        <translation>%1 是本机的地址，不能分配给摄像机。</translation>
    </message>
</context>
<context>
    <name>ProgramLauncher</name>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 不存在。</translation>
    </message>
    <message>
        <source>The program</source>
        <translation>该程序</translation>
    </message>
    <message>
        <source>%1 is not an executable program.</source>
        <translation>%1 不是可执行程序。</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>无法启动 %1：%2</translation>
    </message>
    <message>
        <source>the helper xdg-open (package xdg-utils), which opens the desktop's web browser, was not found.</source>
        <translation>未找到用于打开桌面网页浏览器的辅助程序 xdg-open（软件包 xdg-utils）。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The audio decoder is not installed correctly. Please reinstall the program.</source>
        <translation>音频解码器未正确安装，请重新安装本程序。</translation>
    </message>
    <message>
        <source>The audio decoder could not be started: %1</source>
        <translation>无法启动音频解码器：%1</translation>
    </message>
    <message>
        <source>The audio conversion did not finish in time.</source>
        <translation>音频转换未能按时完成。</translation>
    </message>
    <message>
        <source>The audio file could not be converted.</source>
        <translation>无法转换该音频文件。</translation>
    </message>
    <message>
        <source>The audio file could not be read: %1</source>
        <translation>无法读取该音频文件：%1</translation>
    </message>
    <message>
        <source>%1 is not MP3 audio; the converter says: %2</source>
        <translation>%1 不是 MP3 音频；转换器提示：%2</translation>
    </message>
    <message>
        <source>The converter reported: %1</source>
        <translation>转换器报告：%1</translation>
    </message>
    <message>
        <source>Only %1 s of its %2 s could be read: the file is damaged.</source>
        <translation>文件共 %2 秒，只能读取其中 %1 秒：文件已损坏。</translation>
    </message>
    <message>
        <source>The converter crashed.</source>
        <translation>转换器崩溃。</translation>
    </message>
    <message>
        <source>The converter ended with exit status %1.</source>
        <translation>转换器以退出状态 %1 结束。</translation>
    </message>
    <message>
        <source>The converter ended with exit status %1: %2</source>
        <translation>转换器以退出状态 %1 结束：%2</translation>
    </message>
    <message>
        <source>The converter wrote nothing.</source>
        <translation>转换器没有写出任何内容。</translation>
    </message>
    <message>
        <source>Your file is relatively large, due to IPC capacity limitation, only the first ten seconds of audio will be uploaded. Do you want to continue?</source>
        <translation>文件较大，受 IPC 容量限制，只会上传前十秒音频。是否继续？</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation>云 ID</translation>
    </message>
    <message>
        <source>Full Netcom</source>
        <translation>全网通</translation>
    </message>
    <message>
        <source>Lamp Board</source>
        <translation>灯板</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation>当前版本</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Hardware Version</source>
        <translation>硬件版本</translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation>设备 ID</translation>
    </message>
    <message>
        <source>Infrared Lamp</source>
        <translation>红外灯</translation>
    </message>
    <message>
        <source>White Lamp</source>
        <translation>白光灯</translation>
    </message>
    <message>
        <source>Dual Lamp</source>
        <translation>双光灯</translation>
    </message>
    <message>
        <source>Lampless</source>
        <translation>无灯</translation>
    </message>
</context>
<context>
    <name>QrcodeDialog</name>
    <message>
        <source>QR Code</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>Download App QR code</source>
        <translation>下载 App 二维码</translation>
    </message>
    <message>
        <source>Device QR code</source>
        <translation>设备二维码</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to save %1: %2</source>
        <translation>保存 %1 失败：%2</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>%1 - Save As</source>
        <translation>%1 - 另存为</translation>
    </message>
    <message>
        <source>%1 (*.png)</source>
        <translation>%1 (*.png)</translation>
    </message>
</context>
<context>
    <name>SafeWrite</name>
    <message>
        <source>No space left on device</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>文件系统为只读</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许此操作</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>文件或文件夹不存在</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入/输出错误</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>the data did not all reach the disk</source>
        <translation>数据未能全部写入磁盘</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>文件夹 %1 不存在</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
您想要替换它吗？</translation>
    </message>
</context>
</TS>
